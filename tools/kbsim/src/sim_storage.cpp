/*
 * Holds the simulated keyboard's memory as separate byte areas, filled with factory contents by
 * the constructor. Other code reads and writes an area through the span that Area returns, so a
 * change there lands directly in the storage. The profile number and the macro size live inside
 * the device block, and code that overwrites the block has to keep them consistent with the rest.
 */
#include "kbsim/sim_storage.h"

#include <algorithm>

#include "kbsim/default_key_map.h"

namespace vardex::kbsim {
namespace {

// Bytes 0..9 of the device block: an identification the host writes back unchanged.
constexpr std::array<uint8_t, 10> kBlockHeader{'V',  'D',  'X',  'T',  0x01,
                                               0x02, 0x00, 0x00, 0x00, 0x00};
// Effects the firmware offers, in the order its list shows them (16 and 19 are not offered).
constexpr std::array<uint8_t, 18> kOfferedEffects{1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                  10, 11, 12, 13, 14, 15, 17, 18, 20};

}  // namespace

std::array<uint8_t, kLightingRecordSize> DefaultLightingRecord() {
  std::array<uint8_t, kLightingRecordSize> record{};
  const std::array<uint8_t, 8> head{0x01, 0x04, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  std::copy(head.begin(), head.end(), record.begin());
  return record;
}

SimStorage::SimStorage(const SimModel& model, uint8_t macroUnits)
    : model_(model),
      keyMaps_(model.imageLength * kProfileCount),
      macro_(static_cast<size_t>(macroUnits) * kMacroUnit, 0),
      colours_(kColourAreaSize, 0),
      defaultKeyMap_(BuildDefaultKeyMap(model)) {
  std::copy(kBlockHeader.begin(), kBlockHeader.end(), deviceBlock_.begin());
  deviceBlock_[kBlockActiveProfile] = 0;
  // Must stay equal to the size of macro_ in units of kMacroUnit; DecodeState refuses a stored
  // block in which the two differ.
  deviceBlock_[kBlockMacroUnits] = macroUnits;
  std::copy(kOfferedEffects.begin(), kOfferedEffects.end(),
            deviceBlock_.begin() + kBlockEffectList);
  const auto record = DefaultLightingRecord();
  for (int p = 0; p < kProfileCount; ++p) {
    // Records lie back to back, so profile 2 starts at 2 * kLightingRecordSize; the key maps below
    // use the same layout with model.imageLength as the step.
    std::copy(record.begin(), record.end(), params_.begin() + p * kLightingRecordSize);
    std::copy(defaultKeyMap_.begin(), defaultKeyMap_.end(),
              keyMaps_.begin() + static_cast<std::ptrdiff_t>(p * model.imageLength));
  }
}

std::span<uint8_t> SimStorage::Area(SimArea which) {
  switch (which) {
    case SimArea::DeviceBlock: return deviceBlock_;
    case SimArea::Params: return params_;
    case SimArea::KeyMaps: return keyMaps_;
    case SimArea::MacroArea: return macro_;
    case SimArea::Colours: return colours_;
    case SimArea::DefaultKeyMap: return defaultKeyMap_;
  }
  return {};
}

// The cast only reuses the switch above: that overload modifies nothing, and the result narrows to
// read-only bytes.
std::span<const uint8_t> SimStorage::Area(SimArea which) const {
  return const_cast<SimStorage*>(this)->Area(which);
}

bool SimStorage::SetActiveProfile(int profile) {
  if (profile < 0 || profile >= kProfileCount) return false;
  deviceBlock_[kBlockActiveProfile] = static_cast<uint8_t>(profile);
  return true;
}

// The default key map is left out because the constructor builds it from the model, which is
// compared.
bool SimStorage::operator==(const SimStorage& other) const {
  return SameModel(model_, other.model_) && deviceBlock_ == other.deviceBlock_ &&
         params_ == other.params_ && keyMaps_ == other.keyMaps_ && macro_ == other.macro_ &&
         colours_ == other.colours_;
}

}  // namespace vardex::kbsim
