// The keyboard's parameter area: one 42-byte lighting record per on-board profile, profile p at
// offset 42 x p. Fields are single bytes or red-green-blue triples at fixed offsets; the bytes
// between them are not used and travel as they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/device_link.h"

namespace vardex::devicemodel {

inline constexpr size_t kLightingRecordSize = 42;
inline constexpr size_t kLightingRecordCount = device::kMaxProfiles;
inline constexpr size_t kParameterAreaSize = kLightingRecordSize * kLightingRecordCount;

// Offsets within a record.
inline constexpr size_t kLightEffect = 0;
inline constexpr size_t kLightBrightness = 1;     // 0..5
inline constexpr size_t kLightSpeed = 2;          // 0..5; the speed slider shows 5 - value
inline constexpr size_t kLightDirection = 3;      // 255 or 0
inline constexpr size_t kLightMultiColour = 4;    // 0: the colour below; else the effect's own
inline constexpr size_t kLightColour = 5;         // 3 bytes
inline constexpr size_t kLightReportRate = 15;    // 0..3; above 3 shows as 3
inline constexpr size_t kLightEffectOption = 17;  // 0..3
inline constexpr size_t kLightMultiColour2 = 18;  // 0 or 1, taken by the panel only for effect 7
inline constexpr size_t kLightTrigger = 19;       // 0 or 1
inline constexpr size_t kLightColour2 = 25;       // 3 bytes
inline constexpr size_t kLightColour2Multi = 28;
inline constexpr size_t kLightColour3 = 30;  // 3 bytes
inline constexpr size_t kLightColour3Multi = 33;

inline constexpr uint8_t kMaxBrightness = 5;
inline constexpr uint8_t kMaxSpeed = 5;
inline constexpr uint8_t kMaxReportRate = 3;
inline constexpr uint8_t kMaxEffectOption = 3;
inline constexpr uint8_t kDirectionLeft = 255;
inline constexpr uint8_t kDirectionRight = 0;
// The effect whose panel takes the second multi-colour switch.
inline constexpr uint8_t kEffectWithSecondMultiColour = 7;

using LightingRecord = std::array<uint8_t, kLightingRecordSize>;
using ParameterArea = std::array<uint8_t, kParameterAreaSize>;

// The lighting default: effect 1, brightness 4, speed 2, direction 0, multi-colour on, colour
// white, everything after zero. It is written as its first kDefaultRecordWriteLength bytes.
inline constexpr size_t kDefaultRecordWriteLength = 35;
LightingRecord DefaultLightingRecord();

// Parameter-area offset of a field of profile's record.
inline constexpr uint16_t ParameterOffset(int profile, size_t fieldOffset) {
  return static_cast<uint16_t>(kLightingRecordSize * static_cast<size_t>(profile) + fieldOffset);
}

// profile is 0..2 (a programmer error otherwise).
LightingRecord RecordOf(const ParameterArea& area, int profile);
std::span<uint8_t, kLightingRecordSize> RecordSpan(ParameterArea& area, int profile);

}  // namespace vardex::devicemodel
