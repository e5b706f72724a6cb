// Little-endian field access over byte spans: the one way every fixed-layout record the program
// reads or writes (frames, images, profile files, bus descriptions, simulator state) is taken
// apart and put together.
//
// Contract: the caller checks a record's size before touching its fields (outside input is
// validated there, with FitsAt when a length or offset comes from the input itself). A field that
// does not fit is therefore a bug in the caller, not bad input: the access stops the program, in
// every build, instead of reading a neighbour's bytes or inventing a 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace vardex::platform {

inline constexpr bool FitsAt(size_t size, size_t offset, size_t width) {
  return offset <= size && size - offset >= width;
}

[[noreturn]] inline void FailFieldOutOfBounds(size_t size, size_t offset, size_t width) {
  std::fprintf(stderr, "le_bytes: a %zu-byte field at offset %zu is outside a %zu-byte record\n",
               width, offset, size);
  std::abort();
}

inline void CheckFieldFits(size_t size, size_t offset, size_t width) {
  if (!FitsAt(size, offset, width)) FailFieldOutOfBounds(size, offset, width);
}

inline uint8_t ReadU8(std::span<const uint8_t> bytes, size_t offset) {
  CheckFieldFits(bytes.size(), offset, 1);
  return bytes[offset];
}

inline uint16_t ReadLeU16(std::span<const uint8_t> bytes, size_t offset) {
  CheckFieldFits(bytes.size(), offset, 2);
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline uint32_t ReadLeU32(std::span<const uint8_t> bytes, size_t offset) {
  CheckFieldFits(bytes.size(), offset, 4);
  return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<uint32_t>(bytes[offset + 2]) << 16) |
         (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

inline void WriteU8(std::span<uint8_t> bytes, size_t offset, uint8_t value) {
  CheckFieldFits(bytes.size(), offset, 1);
  bytes[offset] = value;
}

inline void WriteLeU16(std::span<uint8_t> bytes, size_t offset, uint16_t value) {
  CheckFieldFits(bytes.size(), offset, 2);
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

inline void WriteLeU32(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
  CheckFieldFits(bytes.size(), offset, 4);
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A 16-bit value stored as two single-byte fields of a record struct (low byte first).
inline constexpr uint16_t JoinLeU16(uint8_t low, uint8_t high) {
  return static_cast<uint16_t>(low | (high << 8));
}
inline constexpr uint8_t LowByte(uint16_t value) { return static_cast<uint8_t>(value & 0xFF); }
inline constexpr uint8_t HighByte(uint16_t value) { return static_cast<uint8_t>(value >> 8); }

}  // namespace vardex::platform
