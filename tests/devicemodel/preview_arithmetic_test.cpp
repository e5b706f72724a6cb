// The shared rules of the preview: decay per band, phase stepping at both wraps, colour scaling.
#include <gtest/gtest.h>

#include "devicemodel/preview/preview_arithmetic.h"

namespace vardex::devicemodel::preview {
namespace {

// The three results belong to kSlow, kFast and kMedium in that order, so the columns are not
// sorted by speed.
struct DecayCase {
  int intensity;
  int rule1;
  int rule2;
  int rule3;
};

// The bands start at 128, 64, 32, 17 and 1, and each rule subtracts a fixed amount within a band.
// For kFast these are 80, 50, 20, 5 and 1, each no larger than its band's lowest value, so the
// result cannot go below 0.
TEST(PreviewDecayTest, EachBandAtItsEdges) {
  const DecayCase cases[] = {
      {255, 235, 175, 225}, {128, 108, 48, 98}, {127, 111, 77, 107}, {64, 48, 14, 44},
      {63, 53, 43, 53},     {32, 22, 12, 22},   {31, 26, 26, 26},    {17, 12, 12, 12},
      {16, 15, 15, 15},     {1, 0, 0, 0},       {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto v = static_cast<uint8_t>(c.intensity);
    EXPECT_EQ(Decay(v, DecayRule::kSlow), c.rule1) << c.intensity;
    EXPECT_EQ(Decay(v, DecayRule::kFast), c.rule2) << c.intensity;
    EXPECT_EQ(Decay(v, DecayRule::kMedium), c.rule3) << c.intensity;
  }
}

TEST(PreviewDecayTest, EveryIntensityFadesToDarkWithoutWrapping) {
  for (auto rule : {DecayRule::kSlow, DecayRule::kFast, DecayRule::kMedium}) {
    for (int start = 1; start <= 255; ++start) {
      int v = start;
      int ticks = 0;
      while (v > 0 && ticks < 300) {
        const int next = Decay(static_cast<uint8_t>(v), rule);
        // An 8-bit wrap would show up here as a rise, for example 10 - 20 giving 246.
        ASSERT_LT(next, v) << "from " << start;
        v = next;
        ++ticks;
      }
      EXPECT_EQ(v, 0) << "from " << start;
    }
  }
}

struct StepCase {
  int phase;
  int step;
  int cycle;
  bool forward;
  int expected;
};

// The result stays from 0 to cycle - 1, even when the phase starts outside that range: 150 - 7 =
// 143 is still past 96 and becomes 47, while -5 + 2 = -3 becomes 125.
TEST(PreviewPhaseTest, WrapsAtBothEnds) {
  const StepCase cases[] = {
      {0, 9, 192, true, 9},    {183, 9, 192, true, 0},   // reaches the cycle: wraps to 0
      {190, 9, 192, true, 7},  {0, 2, 192, false, 190},  // drops below 0
      {2, 2, 192, false, 0},   {1, 2, 192, false, 191},  // 0 itself does not wrap
      {95, 7, 96, true, 6},    {3, 7, 96, false, 92},
      {150, 7, 96, true, 61},  {150, 7, 96, false, 47},  // left over from a longer cycle
      {-5, 2, 128, true, 125},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StepPhase(c.phase, c.step, c.cycle, c.forward), c.expected)
        << c.phase << (c.forward ? " + " : " - ") << c.step << " mod " << c.cycle;
  }
}

// The divisor is 255, so full brightness leaves a colour unchanged: 255 * 128 / 255 is 128, where
// dividing by 256 would give 127.
TEST(PreviewScaleTest, MultipliesAndRoundsDown) {
  EXPECT_EQ(ScaleColour({255, 128, 1}, 255), (Rgb{255, 128, 1}));
  EXPECT_EQ(ScaleColour({255, 128, 1}, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(ScaleColour({255, 128, 1}, 128), (Rgb{128, 64, 0}));
  EXPECT_EQ(ScaleColour({200, 100, 3}, 254), (Rgb{199, 99, 2}));
}

}  // namespace
}  // namespace vardex::devicemodel::preview
