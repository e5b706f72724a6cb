#include "session/keyboard_connection.h"

#include "device/device_monitor.h"
#include "device/result_codes.h"
#include "devicemodel/device_block.h"

namespace vardex::session {

ConnectResult ConnectKeyboard(device::DeviceLink& link, device::ConnectionReads* reads) {
  // Nobody listens: the reads below are the connection's whole work here.
  class Unheard final : public device::KeyboardEvents {
    void KeyboardArrived(const device::KeyboardArrival&) override {}
    void KeyboardLeft() override {}
  } unheard;
  device::DeviceMonitor monitor(link, unheard);
  if (!monitor.Scan()) return ConnectResult::CannotScan;
  if (!link.present) return ConnectResult::NoKeyboard;
  const device::ConnectionReads made = device::ReadAtConnection(link);
  if (reads != nullptr) *reads = made;
  // A keyboard that left during the reads above leaves failed reads behind that would otherwise
  // pass for refusals of a present keyboard.
  monitor.Probe();
  if (!link.present) return ConnectResult::KeyboardLeft;
  return ConnectResult::Connected;
}

int ReadActiveProfile(device::DeviceLink& link, device::ActiveProfile& activeProfile) {
  activeProfile.Forget();  // ask the keyboard, not a cache
  return devicemodel::ReadCurrentProfile(link, activeProfile);
}

device::DeviceResult ReadKeyboardInfo(device::DeviceLink& link, KeyboardInfo& info) {
  devicemodel::DeviceBlock block{};
  if (const device::DeviceResult result = device::ReadDeviceBlock(link, block);
      result != device::DeviceResult::Ok) {
    return result;
  }
  info = KeyboardInfo{link.vendorId,
                      link.productId,
                      link.keyCount,
                      devicemodel::ActiveProfileOf(block),
                      devicemodel::MacroCapacityOf(block),
                      {}};
  for (const uint8_t effect : devicemodel::EffectList(block)) info.effects.push_back(effect);
  return device::DeviceResult::Ok;
}

}  // namespace vardex::session
