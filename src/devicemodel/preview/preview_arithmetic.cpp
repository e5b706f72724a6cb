/*
 * Integer arithmetic for the preview's colours, fading keys and animation phases. The functions
 * keep no state: callers pass in the current value and store the one returned.
 */
#include "devicemodel/preview/preview_arithmetic.h"

#include <array>
#include <cassert>

namespace vardex::devicemodel::preview {

namespace {

// The product is computed as int, at most 65025, so it cannot overflow: 200 at intensity 128 gives
// 25600 / 255 = 100.
uint8_t Scale(uint8_t component, uint8_t intensity) {
  return static_cast<uint8_t>(component * intensity / 255);
}

// Amount taken off per band: >= 128, 64..127, 32..63, 17..31; 1..16 always lose 1.
constexpr std::array<std::array<uint8_t, 4>, 3> kDecaySteps{{
    {20, 16, 10, 5},
    {80, 50, 20, 5},
    {30, 20, 10, 5},
}};

}  // namespace

Rgb ScaleColour(Rgb colour, uint8_t intensity) {
  return {Scale(colour.red, intensity), Scale(colour.green, intensity),
          Scale(colour.blue, intensity)};
}

uint8_t Decay(uint8_t intensity, DecayRule rule) {
  if (intensity == 0) return 0;
  if (intensity <= 16) return static_cast<uint8_t>(intensity - 1);
  // Rules count from 1, rows from 0. Under kFast, 200 fades to 120, 70, 20, 15, then by 1 per
  // tick.
  const auto& steps = kDecaySteps[static_cast<size_t>(rule) - 1];
  uint8_t step = steps[3];
  if (intensity >= 128) {
    step = steps[0];
  } else if (intensity >= 64) {
    step = steps[1];
  } else if (intensity >= 32) {
    step = steps[2];
  }
  // Every step is smaller than the lower bound of its band, so this never wraps.
  return static_cast<uint8_t>(intensity - step);
}

int StepPhase(int phase, int step, int cycle, bool forward) {
  assert(cycle > 0 && step >= 0 && step < cycle);
  // The remainder keeps the sign of phase, so a negative one needs the cycle added.
  phase %= cycle;
  if (phase < 0) phase += cycle;
  if (forward) {
    phase += step;
    if (phase >= cycle) phase -= cycle;
  } else {
    phase -= step;
    if (phase < 0) phase += cycle;
  }
  return phase;
}

}  // namespace vardex::devicemodel::preview
