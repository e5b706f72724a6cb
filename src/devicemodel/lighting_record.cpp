/*
 * Builds the default lighting record and gives access to one profile's record in the parameter
 * area, as a copy or as a writable view.
 */
#include "devicemodel/lighting_record.h"

#include <algorithm>

namespace vardex::devicemodel {

LightingRecord DefaultLightingRecord() {
  LightingRecord record{};
  constexpr std::array<uint8_t, 8> kHead{1, 4, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  std::copy(kHead.begin(), kHead.end(), record.begin());
  return record;
}

LightingRecord RecordOf(const ParameterArea& area, int profile) {
  LightingRecord record{};
  const auto source = std::span<const uint8_t>(area).subspan(
      kLightingRecordSize * static_cast<size_t>(profile), kLightingRecordSize);
  std::copy(source.begin(), source.end(), record.begin());
  return record;
}

// The view points into area and must not outlive it. For profile 2 it covers bytes 84 to 125.
std::span<uint8_t, kLightingRecordSize> RecordSpan(ParameterArea& area, int profile) {
  return std::span<uint8_t>(area)
      .subspan(kLightingRecordSize * static_cast<size_t>(profile))
      .first<kLightingRecordSize>();
}

}  // namespace vardex::devicemodel
