/*
 * Lets an Apply go on only with a default key map read from the keyboard, reading it once more if
 * needed and storing the image only when that succeeds.
 */
#include "session/default_key_map_guard.h"

#include "device/command_protocol.h"
#include "device/result_codes.h"

namespace vardex::session {

bool EnsureDefaultKeyMapForApply(device::DeviceLink& link, hostmodel::MessagePort& messages) {
  if (link.DefaultKeyMapRead()) return true;
  device::DefaultKeyMapImage image{};
  if (device::ReadDefaultKeyMap(link, image) == device::DeviceResult::Ok) {
    link.SetDefaultKeyMap(image);
    return true;
  }
  messages.ShowMessage(kDefaultKeyMapApplyRefusedText, hostmodel::MessageStyle::Normal);
  return false;
}

}  // namespace vardex::session
