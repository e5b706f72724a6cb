// Little-endian field access over byte spans, used by every image the keyboard stores. Readers
// check the bounds before touching a byte and say so with std::optional; writers are called only
// on buffers their caller sized, and refuse (false) rather than write past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vardex::devicemodel {

inline std::optional<uint8_t> ReadU8(std::span<const uint8_t> bytes, size_t offset) {
  if (offset >= bytes.size()) return std::nullopt;
  return bytes[offset];
}

inline std::optional<uint16_t> ReadLeU16(std::span<const uint8_t> bytes, size_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < 2) return std::nullopt;
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline bool WriteU8(std::span<uint8_t> bytes, size_t offset, uint8_t value) {
  if (offset >= bytes.size()) return false;
  bytes[offset] = value;
  return true;
}

inline bool WriteLeU16(std::span<uint8_t> bytes, size_t offset, uint16_t value) {
  if (offset > bytes.size() || bytes.size() - offset < 2) return false;
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
  return true;
}

}  // namespace vardex::devicemodel
