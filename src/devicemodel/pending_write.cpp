/*
 * Checks a stored write against the connected keyboard, then replays it inside one configuration
 * session: the macro area first, then the key maps in their stored order. The fit check comes
 * before the keyboard is held, so a mismatch sends nothing.
 */
#include "devicemodel/pending_write.h"

#include "device/command_protocol.h"
#include "device/keyboard_hold.h"
#include "device/result_codes.h"

namespace vardex::devicemodel {

bool FitsKeyboard(const PendingWrite& write, const device::DeviceLink& link) {
  if (write.vendorId != link.vendorId.load() || write.productId != link.productId.load()) {
    return false;
  }
  if (write.macroArea.size() > link.MacroCapacity()) return false;
  const auto imageLength = static_cast<size_t>(link.imageLength.load());
  for (const PendingKeyMap& keyMap : write.keyMaps) {
    if (keyMap.profile < 0 || keyMap.profile >= device::kMaxProfiles) return false;
    if (keyMap.bytes.size() != imageLength) return false;
  }
  return true;
}

device::DeviceResult SendPendingWrite(device::DeviceLink& link, const PendingWrite& write) {
  if (!FitsKeyboard(write, link)) return device::DeviceResult::ProfileOutOfRange;
  const device::KeyboardHold hold(link);
  if (!hold) return hold.Busy() ? device::DeviceResult::Busy : device::DeviceResult::NoDevice;
  device::BeginConfig(link);
  device::DeviceResult result = device::DeviceResult::Ok;
  if (!write.macroArea.empty()) result = device::WriteMacroArea(link, write.macroArea);
  for (const PendingKeyMap& keyMap : write.keyMaps) {
    // The first failure skips the remaining key maps but not EndConfig, so a session once begun is
    // closed on every path.
    if (result != device::DeviceResult::Ok) break;
    result = device::WriteKeyMap(link, keyMap.bytes, static_cast<uint32_t>(keyMap.profile));
  }
  const device::DeviceResult closed = device::EndConfig(link);
  // An earlier part's failure outranks the closing result, which counts only when every part went
  // through.
  return result != device::DeviceResult::Ok ? result : closed;
}

}  // namespace vardex::devicemodel
