// What the keyboard keeps in its memory: the device block, the parameter area with one lighting
// record per profile, the three key maps, the macro area and the per-key colour area; plus its
// default key map, which lives in firmware and is never written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "kbsim/sim_model.h"

namespace vardex::kbsim {

inline constexpr int kProfileCount = 3;
inline constexpr size_t kDeviceBlockSize = 44;
inline constexpr size_t kLightingRecordSize = 42;
inline constexpr size_t kParamAreaSize = kLightingRecordSize * kProfileCount;  // 126
inline constexpr size_t kColourProfileStride = 512;
inline constexpr size_t kColourAreaSize = kColourProfileStride * kProfileCount;  // 1536
inline constexpr size_t kMacroUnit = 128;

// Device block fields.
inline constexpr size_t kBlockActiveProfile = 10;
inline constexpr size_t kBlockMacroUnits = 11;
inline constexpr size_t kBlockEffectList = 12;

// Default macro memory: 32 units of 128 bytes.
inline constexpr uint8_t kDefaultMacroUnits = 32;

enum class SimArea { DeviceBlock, Params, KeyMaps, MacroArea, Colours, DefaultKeyMap };

class SimStorage {
 public:
  // Factory state: default device block, default lighting records, every key map equal to the
  // default key map, an empty macro area and dark key colours.
  explicit SimStorage(const SimModel& model, uint8_t macroUnits = kDefaultMacroUnits);

  const SimModel& Model() const { return model_; }

  std::span<uint8_t> Area(SimArea which);
  std::span<const uint8_t> Area(SimArea which) const;

  int ActiveProfile() const { return deviceBlock_[kBlockActiveProfile]; }
  // false (and nothing changes) when profile is not 0..2.
  bool SetActiveProfile(int profile);
  size_t MacroCapacity() const { return macro_.size(); }

  bool operator==(const SimStorage& other) const;

 private:
  SimModel model_;
  std::array<uint8_t, kDeviceBlockSize> deviceBlock_{};
  std::array<uint8_t, kParamAreaSize> params_{};
  std::vector<uint8_t> keyMaps_;
  std::vector<uint8_t> macro_;
  std::vector<uint8_t> colours_;
  std::vector<uint8_t> defaultKeyMap_;
};

// The lighting record every profile starts with: effect 1, brightness 4, speed 2, direction 0,
// multi-colour on, colour white.
std::array<uint8_t, kLightingRecordSize> DefaultLightingRecord();

}  // namespace vardex::kbsim
