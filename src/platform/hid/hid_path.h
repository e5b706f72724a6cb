// Helpers for the opaque interface paths of the HID backends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vardex::platform {

// The hexadecimal number after marker (case-insensitive), e.g. "vid_" or "&mi_", at most 8
// digits. Only the identity part is searched: what follows the last '?' when the path has one
// (every path of our backends), so that a folder name on the way to a node cannot pose as an
// identity. nullopt when the marker is absent or no hexadecimal digit follows it.
std::optional<uint32_t> HexAfterMarker(std::string_view path, std::string_view marker);

// "vid_0c45&pid_5004&mi_01&col02": the identity suffix every backend appends to its paths.
// interfaceNumber < 0 omits "&mi_"; collection 0 omits "&col".
std::string FormatIdentity(uint16_t vendorId, uint16_t productId, int interfaceNumber,
                           int collection);

// The paths our backends hand out: "<scheme>:<node>?<identity>", e.g.
// "hidraw:/dev/hidraw3?vid_0c45&pid_5004&mi_01&col02".
struct BackendPath {
  std::string node;      // the device node or bus stem, as the backend names it
  std::string identity;  // FormatIdentity's text
};
std::string ComposeBackendPath(std::string_view scheme, std::string_view node,
                               std::string_view identity);
// nullopt when path is not of scheme or has no identity part.
std::optional<BackendPath> SplitBackendPath(std::string_view path, std::string_view scheme);

}  // namespace vardex::platform
