// Fixed colour and intensity tables of the keyboard view's lighting preview: the hue wheel (one
// colour per hue 0..191 around the colour circle), its 256-entry extension that any byte indexes,
// and three intensity curves (0..255) that the pulsing and breathing effects step through.
#pragma once

#include <array>
#include <cstdint>

#include "devicemodel/rgb.h"

namespace vardex::devicemodel::preview {

inline constexpr int kHueCount = 192;
inline constexpr int kLongHueCount = 256;
inline constexpr int kPulseACount = 96;
inline constexpr int kPulseBCount = 128;
inline constexpr int kBreathCount = 128;

// Six runs of 32 hues: red to yellow, yellow to green, green to cyan, cyan to blue, blue to
// magenta, magenta to red. In each run one component rises (or falls) along the same curve.
const std::array<Rgb, kHueCount>& HueWheel();
// The hue wheel followed by its first 64 hues again.
const std::array<Rgb, kLongHueCount>& LongHueWheel();

// Rises from 22 to 255 over 48 steps and falls back the same way.
const std::array<uint8_t, kPulseACount>& PulseCurveA();
// A short sharp rise from 0 to 255, the fall of curve A, a tail to 1 and dark to the end.
const std::array<uint8_t, kPulseBCount>& PulseCurveB();
// A slow start from 3, the rise and fall of curve A, a tail back to 3.
const std::array<uint8_t, kBreathCount>& BreathCurve();

}  // namespace vardex::devicemodel::preview
