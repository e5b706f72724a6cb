// The default key map image a link starts with, before the keyboard's own one has been read: the
// first 64 entries of the keyboard's matrix, every other byte 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vardex::device {

inline constexpr size_t kDefaultKeyMapSize = 512;
using DefaultKeyMapImage = std::array<uint8_t, kDefaultKeyMapSize>;

// 8 matrix columns of 8 entries of 3 bytes (type, sub-type, value): G-key positions 05 00 00,
// keys 02 02 usage, modifiers 02 01 bit, one 05 02 02, unused positions 00 00 00.
DefaultKeyMapImage InitialDefaultKeyMapImage();

}  // namespace vardex::device
