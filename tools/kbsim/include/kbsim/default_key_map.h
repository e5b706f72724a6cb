// The keyboard's own default key map, as command 15 reports it: one 3-byte entry per matrix
// position, eight positions per matrix column, key count entries, then zero padding up to the
// image length.
#pragma once

#include <cstdint>
#include <vector>

#include "kbsim/sim_model.h"

namespace vardex::kbsim {

inline constexpr int kMatrixRows = 8;  // entries per matrix column

// Entry types of the key map.
inline constexpr uint8_t kEntryKeyboard = 0x02;
inline constexpr uint8_t kEntrySpecial = 0x05;
inline constexpr uint8_t kEntryGKey = 0x06;
inline constexpr uint8_t kGKeySubtype = 0xA2;

// Image length bytes: the G-keys as 06 A2 n (n = 1..9), Fn as 05 02 02, every other key of the
// keyboard as 02 02 usage or 02 01 modifier-bit, unused positions 00 00 00.
std::vector<uint8_t> BuildDefaultKeyMap(const SimModel& model);

}  // namespace vardex::kbsim
