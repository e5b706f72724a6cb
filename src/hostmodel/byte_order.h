// Little-endian reads and writes over byte spans for the host model's records. Callers check the
// span's size first; out of bounds, reads give 0 and writes leave the span untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/le_bytes.h"

namespace vardex::hostmodel {

inline uint16_t readLe16(std::span<const uint8_t> bytes, size_t offset) {
  return platform::ReadLeU16(bytes, offset).value_or(0);
}

inline uint32_t readLe32(std::span<const uint8_t> bytes, size_t offset) {
  return platform::ReadLeU32(bytes, offset).value_or(0);
}

inline void writeLe16(std::span<uint8_t> bytes, size_t offset, uint16_t value) {
  platform::WriteLeU16(bytes, offset, value);
}

inline void writeLe32(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
  platform::WriteLeU32(bytes, offset, value);
}

}  // namespace vardex::hostmodel
