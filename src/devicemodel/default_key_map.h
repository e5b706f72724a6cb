// The default key map image: the keyboard's own key map, which every built image starts from.
// It is read from the keyboard at every connection; before the first successful read it holds
// the 64 entries of InitialDefaultKeyMap().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "device/device_link.h"

namespace vardex::devicemodel {

inline constexpr size_t kDefaultKeyMapSize = device::kDefaultKeyMapSize;  // 512
using DefaultKeyMap = std::array<uint8_t, kDefaultKeyMapSize>;

// The first 64 entries of the keyboard's matrix (8 columns of 8 entries; G-key positions 05 00 00),
// every other byte 0.
DefaultKeyMap InitialDefaultKeyMap();

}  // namespace vardex::devicemodel
