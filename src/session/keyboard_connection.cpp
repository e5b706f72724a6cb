#include "session/keyboard_connection.h"

#include "device/device_monitor.h"
#include "device/result_codes.h"
#include "device/tray_icon_state.h"
#include "devicemodel/device_block.h"

namespace vardex::session {

ConnectResult ConnectKeyboard(device::DeviceLink& link, device::AppState& app,
                              device::MainWindowPort& window) {
  device::TrayIconState tray(window);
  device::DeviceMonitor monitor(link, app, window, tray);
  app.suppressAutoShow = true;
  if (!monitor.Scan()) return ConnectResult::CannotScan;
  if (!link.present) return ConnectResult::NoKeyboard;
  // A keyboard that left during the reads above leaves failed reads behind that would otherwise
  // pass for refusals of a present keyboard.
  monitor.Probe();
  if (!link.present) return ConnectResult::KeyboardLeft;
  return ConnectResult::Connected;
}

int ReadActiveProfile(device::DeviceLink& link, device::AppState& app) {
  app.currentProfile = -1;  // ask the keyboard, not a cache
  return devicemodel::ReadCurrentProfile(link, app);
}

int32_t ReadKeyboardInfo(device::DeviceLink& link, KeyboardInfo& info) {
  devicemodel::DeviceBlock block{};
  if (const int32_t result = device::ReadDeviceBlock(link, block); result != device::kResultOk) {
    return result;
  }
  info = KeyboardInfo{link.vendorId,
                      link.productId,
                      link.keyCount,
                      devicemodel::ActiveProfileOf(block),
                      devicemodel::MacroCapacityOf(block),
                      {}};
  for (const uint8_t effect : devicemodel::EffectList(block)) info.effects.push_back(effect);
  return device::kResultOk;
}

}  // namespace vardex::session
