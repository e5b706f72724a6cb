/*
 * Builds the preview's hue wheels and brightness curves at compile time from a few short ramps and
 * hands them out by reference. The wheels join runs in which one colour component moves while the
 * other two hold still; the curves join a rise, its mirror image and, for some, a lead or tail.
 * The builders run in constant evaluation, where writing past the end of an array does not
 * compile, so a curve's count cannot be smaller than its pieces.
 */
#include "devicemodel/preview/preview_curves.h"

#include <cstddef>

namespace vardex::devicemodel::preview {

namespace {

// The common ramp of every hue run: kRamp[1..32] is the rise, kRamp[31..0] the fall.
constexpr std::array<uint8_t, 33> kRamp{0,   1,   3,   5,   7,   10,  14,  18,  22,  26,  32,
                                        39,  46,  54,  63,  73,  84,  96,  108, 120, 133, 146,
                                        159, 172, 184, 196, 207, 217, 226, 234, 241, 248, 255};
constexpr int kRunLength = 32;

// The rise of curve A; its fall is the same 48 values backwards.
constexpr std::array<uint8_t, 48> kPulseRise{
    22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  57,  61,  65,  69,  73,
    77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
    158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};
constexpr std::array<uint8_t, 17> kPulseBRise{0,  4,   8,   14,  22,  33,  45,  61, 77,
                                              94, 114, 134, 158, 182, 206, 234, 255};
// Starts at 20 because the fall before it ends on 22, the first value of kPulseRise; the breath
// lead and tail meet the pulse at 20 in the same way.
constexpr std::array<uint8_t, 16> kPulseBTail{20, 18, 16, 14, 12, 10, 9, 8, 7, 6, 5, 4, 3, 2, 2, 1};
constexpr std::array<uint8_t, 16> kBreathLead{3,  3,  4,  5,  6,  7,  8,  9,
                                              10, 11, 12, 13, 14, 16, 18, 20};
constexpr std::array<uint8_t, 16> kBreathTail{20, 18, 16, 14, 13, 12, 11, 10,
                                              9,  8,  7,  6,  5,  4,  3,  3};

constexpr std::array<Rgb, kHueCount> MakeHueWheel() {
  std::array<Rgb, kHueCount> wheel{};
  for (int run = 0; run < kHueCount / kRunLength; ++run) {
    for (int step = 0; step < kRunLength; ++step) {
      // The rise skips kRamp[0] and the fall skips kRamp[32], so neighbouring runs do not repeat a
      // colour: run 0 ends on {255, 255, 0} and run 1 starts on {248, 255, 0}.
      const uint8_t rise = kRamp[static_cast<size_t>(step + 1)];
      const uint8_t fall = kRamp[static_cast<size_t>(kRunLength - 1 - step)];
      Rgb c;
      switch (run) {
        case 0: c = {255, rise, 0}; break;
        case 1: c = {fall, 255, 0}; break;
        case 2: c = {0, 255, rise}; break;
        case 3: c = {0, fall, 255}; break;
        case 4: c = {rise, 0, 255}; break;
        default: c = {255, 0, fall}; break;
      }
      wheel[static_cast<size_t>(run * kRunLength + step)] = c;
    }
  }
  return wheel;
}

constexpr std::array<Rgb, kLongHueCount> MakeLongHueWheel() {
  const auto wheel = MakeHueWheel();
  std::array<Rgb, kLongHueCount> longWheel{};
  // The wheel repeats from its start, so an index somewhat past one turn can be looked up without
  // wrapping it first.
  for (size_t i = 0; i < longWheel.size(); ++i) longWheel[i] = wheel[i % wheel.size()];
  return longWheel;
}

// Appends values to curve at position at; returns the position after them.
template <size_t N, size_t M>
constexpr size_t Append(std::array<uint8_t, N>& curve, size_t at,
                        const std::array<uint8_t, M>& values) {
  for (uint8_t v : values) curve[at++] = v;
  return at;
}

// Appends kPulseRise backwards, leaving out its last skip values, and returns the position after
// them. With skip 1 the loop starts at index 46, value 248, and still reaches index 0 because the
// test comes before the decrement.
template <size_t N>
constexpr size_t AppendPulseFall(std::array<uint8_t, N>& curve, size_t at, size_t skip) {
  for (size_t i = kPulseRise.size() - skip; i-- > 0;) curve[at++] = kPulseRise[i];
  return at;
}

constexpr std::array<uint8_t, kPulseACount> MakePulseCurveA() {
  std::array<uint8_t, kPulseACount> curve{};
  // With no skip the peak of 255 appears twice in a row, at indexes 47 and 48, and the pieces fill
  // 96 entries.
  AppendPulseFall(curve, Append(curve, 0, kPulseRise), 0);
  return curve;
}

// The sharp rise already ends on 255, so the fall starts one below the top.
constexpr std::array<uint8_t, kPulseBCount> MakePulseCurveB() {
  std::array<uint8_t, kPulseBCount> curve{};
  // The innermost call runs first, each passing on its end position: 17 rising, 47 falling and 16
  // tail values fill indexes 0..79. Entries after them keep the zero from initialisation.
  Append(curve, AppendPulseFall(curve, Append(curve, 0, kPulseBRise), 1), kPulseBTail);
  return curve;
}

constexpr std::array<uint8_t, kBreathCount> MakeBreathCurve() {
  std::array<uint8_t, kBreathCount> curve{};
  // The pieces add up to 16 + 48 + 48 + 16 = 128 values, so the last of the tail lands on index
  // 127.
  size_t at = Append(curve, 0, kBreathLead);
  at = AppendPulseFall(curve, Append(curve, at, kPulseRise), 0);
  Append(curve, at, kBreathTail);
  return curve;
}

constexpr auto kHueWheel = MakeHueWheel();
constexpr auto kLongHueWheel = MakeLongHueWheel();
constexpr auto kPulseCurveA = MakePulseCurveA();
constexpr auto kPulseCurveB = MakePulseCurveB();
constexpr auto kBreathCurve = MakeBreathCurve();

// These checks pin the seams: a ramp or piece that changes length or end value stops the build
// instead of shifting the colours or curves unnoticed.
static_assert(kHueWheel[0] == Rgb{255, 1, 0} && kHueWheel[32] == Rgb{248, 255, 0});
static_assert(kHueWheel[191] == Rgb{255, 0, 0});
static_assert(kPulseCurveB[79] == 1 && kPulseCurveB[80] == 0);
static_assert(kBreathCurve[127] == 3);

}  // namespace

// The references are to constants that last as long as the program, so callers may keep them.
const std::array<Rgb, kHueCount>& HueWheel() { return kHueWheel; }
const std::array<Rgb, kLongHueCount>& LongHueWheel() { return kLongHueWheel; }
const std::array<uint8_t, kPulseACount>& PulseCurveA() { return kPulseCurveA; }
const std::array<uint8_t, kPulseBCount>& PulseCurveB() { return kPulseCurveB; }
const std::array<uint8_t, kBreathCount>& BreathCurve() { return kBreathCurve; }

}  // namespace vardex::devicemodel::preview
