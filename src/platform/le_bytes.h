// Little-endian field access over byte spans, for every fixed-layout record the program reads or
// writes (frames, images, profile files, bus descriptions). Readers check the bounds before
// touching a byte and say so with std::optional; writers refuse (false) rather than write past
// the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vardex::platform {

inline bool FitsAt(size_t size, size_t offset, size_t width) {
  return offset <= size && size - offset >= width;
}

inline std::optional<uint8_t> ReadU8(std::span<const uint8_t> bytes, size_t offset) {
  if (!FitsAt(bytes.size(), offset, 1)) return std::nullopt;
  return bytes[offset];
}

inline std::optional<uint16_t> ReadLeU16(std::span<const uint8_t> bytes, size_t offset) {
  if (!FitsAt(bytes.size(), offset, 2)) return std::nullopt;
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::optional<uint32_t> ReadLeU32(std::span<const uint8_t> bytes, size_t offset) {
  if (!FitsAt(bytes.size(), offset, 4)) return std::nullopt;
  return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<uint32_t>(bytes[offset + 2]) << 16) |
         (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

inline bool WriteU8(std::span<uint8_t> bytes, size_t offset, uint8_t value) {
  if (!FitsAt(bytes.size(), offset, 1)) return false;
  bytes[offset] = value;
  return true;
}

inline bool WriteLeU16(std::span<uint8_t> bytes, size_t offset, uint16_t value) {
  if (!FitsAt(bytes.size(), offset, 2)) return false;
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
  return true;
}

inline bool WriteLeU32(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
  if (!FitsAt(bytes.size(), offset, 4)) return false;
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  return true;
}

}  // namespace vardex::platform
