// CRC-32 (IEEE 802.3, reflected, as zlib computes it) over a byte span: the checksum of the
// program's own binary files (the simulator's state, the interrupted-write journal).
#pragma once

#include <cstdint>
#include <span>

namespace vardex::platform {

inline uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace vardex::platform
