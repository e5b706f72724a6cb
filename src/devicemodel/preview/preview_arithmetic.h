// The small rules every preview effect shares: scaling a colour by an intensity, the three decay
// rules of a fading key, and stepping an animation phase round its cycle.
#pragma once

#include <cstdint>

#include "devicemodel/rgb.h"

namespace vardex::devicemodel::preview {

// Each component times intensity (0..255) divided by 255, rounded down.
Rgb ScaleColour(Rgb colour, uint8_t intensity);

// How fast a lit key fades: the amount taken off per tick grows with the intensity, and each rule
// fades at its own pace (rule 2 the fastest). Zero stays zero; nothing goes below zero.
enum class DecayRule { kSlow = 1, kFast = 2, kMedium = 3 };
uint8_t Decay(uint8_t intensity, DecayRule rule);

// Moves phase by step within 0..cycle-1: forward adds and wraps at cycle, backward subtracts and
// wraps below 0. A phase left outside the cycle (the same effect stepped round a longer cycle
// before) is brought into it first. step must be below cycle, cycle above 0.
int StepPhase(int phase, int step, int cycle, bool forward);

// The direction byte of a lighting record: 0 runs backwards, anything else forwards (255).
inline bool IsForward(uint8_t direction) { return direction != 0; }

}  // namespace vardex::devicemodel::preview
