// The simulator's state file format (version 1, little-endian):
//
//   0  4  magic "KBST"
//   4  2  format version (1)
//   6  2  vendor id          8  2  product id
//  10  2  key map image length (the profile stride)
//  12  2  macro area size in bytes (device block byte 11 x 128)
//  14  2  reserved, 0
//  16     device block (44), parameter area (126), key maps (3 x stride), macro area,
//         colour area (1536)
//  end 4  CRC-32 (IEEE) of every byte before it
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kbsim/sim_model.h"
#include "kbsim/sim_storage.h"
#include "platform/crc32.h"

namespace vardex::kbsim {

inline constexpr uint16_t kStateFormatVersion = 1;

std::vector<uint8_t> EncodeState(const SimStorage& storage);

struct DecodedState {
  std::optional<SimStorage> storage;
  std::string error;  // why the bytes were refused, when storage is empty
};
// Refuses (with a reason) bytes of another model, another version, a wrong size or checksum.
DecodedState DecodeState(std::span<const uint8_t> bytes, const SimModel& model);

using platform::Crc32;

}  // namespace vardex::kbsim
