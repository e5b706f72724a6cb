// The guard before an Apply of the windows: every key map is built against the keyboard's default
// key map, and one built against the initial image instead disables every key past its 64
// entries. So Apply first makes sure the image was read from the connected keyboard.
#pragma once

#include <string_view>

#include "device/device_link.h"
#include "hostmodel/message_port.h"

namespace vardex::session {

// The language text shown when Apply is refused for want of the default key map.
inline constexpr std::string_view kDefaultKeyMapApplyRefusedText =
    "MAIN_DEFAULT_MATRIX_APPLY_REFUSED";

// True when the link's default key map was read from the connected keyboard, or when reading it
// again now succeeds (the image is then installed on the link). Otherwise shows
// kDefaultKeyMapApplyRefusedText and returns false: the caller must not write key maps.
bool EnsureDefaultKeyMapForApply(device::DeviceLink& link, hostmodel::MessagePort& messages);

}  // namespace vardex::session
