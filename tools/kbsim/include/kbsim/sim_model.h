// The two keyboard models the simulator can be, and their model-dependent sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vardex::kbsim {

struct SimModel {
  uint16_t vendorId;
  uint16_t productId;
  uint16_t versionNumber;
  int keyCount;        // entries of one key map
  size_t imageLength;  // bytes of one key map; also the profile stride of the key map area
};

inline constexpr SimModel kSimModel126{0x0C45, 0x5004, 0x0100, 126, 378};
inline constexpr SimModel kSimModel128{0x320F, 0x5000, 0x0100, 128, 512};

// "0c45:5004" or "320f:5000" (case-insensitive); nullopt for anything else.
std::optional<SimModel> ParseModel(std::string_view text);
// "0c45:5004".
std::string FormatModel(const SimModel& model);

inline bool SameModel(const SimModel& a, const SimModel& b) {
  return a.vendorId == b.vendorId && a.productId == b.productId;
}

}  // namespace vardex::kbsim
