// Helpers for the opaque interface paths of the HID backends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vardex::platform {

// The hexadecimal number after marker (case-insensitive), e.g. "vid_" or "&mi_".
// nullopt when the marker is absent or no hexadecimal digit follows it.
std::optional<uint32_t> HexAfterMarker(std::string_view path, std::string_view marker);

// "vid_0c45&pid_5004&mi_01&col02": the identity suffix every backend appends to its paths.
// interfaceNumber < 0 omits "&mi_"; collection 0 omits "&col".
std::string FormatIdentity(uint16_t vendorId, uint16_t productId, int interfaceNumber,
                           int collection);

}  // namespace vardex::platform
