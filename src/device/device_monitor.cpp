#include "device/device_monitor.h"

#include "device/command_protocol.h"
#include "device/result_codes.h"
#include "device/supported_devices.h"

namespace vardex::device {

DeviceMonitor::DeviceMonitor(DeviceLink& link, AppState& app, MainWindowPort& window,
                             TrayIconState& tray, MonitorTiming timing)
    : link_(link), app_(app), window_(window), tray_(tray), timing_(timing) {}

DeviceMonitor::~DeviceMonitor() { stop(); }

void DeviceMonitor::start() {
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { run(); });
}

void DeviceMonitor::stop() {
  stop_.request();
  if (thread_.joinable()) thread_.join();
}

bool DeviceMonitor::openCommandChannel(const std::string& path) {
  const auto accepted = AcceptedPath(path);
  if (!accepted) return false;
  HidDevice& channel = link_.commandChannel();
  if (!channel.open(path, true, true)) return false;
  if (OpenedInterfaceMatches(channel, *accepted, kCommandChannelUsage)) return true;
  channel.close();
  return false;
}

bool DeviceMonitor::firstContact() {
  HidDevice& channel = link_.commandChannel();
  if (!channel.enumerate()) return false;
  while (const std::string* path = channel.nextPath()) {
    if (!openCommandChannel(*path)) continue;
    link_.present = true;
    std::array<uint8_t, kDeviceBlockSize> block{};
    ReadDeviceBlock(link_, block);  // wakes the keyboard; the reply is not needed
    channel.close();
    break;
  }
  channel.freePaths();
  link_.present = false;
  return true;
}

bool DeviceMonitor::scan() {
  HidDevice& channel = link_.commandChannel();
  if (!channel.enumerate()) return false;
  while (const std::string* path = channel.nextPath()) {
    if (!openCommandChannel(*path)) continue;
    const auto& attributes = channel.attributes();
    link_.present = true;
    link_.setModel(attributes.vendorId, attributes.productId);
    connectionCallback(true);
    break;
  }
  if (!firstScanDone_) {
    firstScanDone_ = true;
    const bool found = link_.present;
    connectionCallback(found);
    if (!found) app_.suppressAutoShow = true;
  }
  channel.freePaths();
  return true;
}

void DeviceMonitor::probe() {
  // The command channel's own handle stays open; a second handle without access rights only
  // tests that the interface still exists.
  if (link_.backend().open(link_.commandChannel().devicePath(), platform::HidAccess{})) return;
  link_.present = false;
  connectionCallback(false);
}

void DeviceMonitor::connectionCallback(bool connected) {
  app_.callbackBusy = true;
  if (connected == app_.deviceConnected) {
    app_.callbackBusy = false;
    return;
  }
  if (connected) {
    DefaultKeyMapImage defaults{};
    if (ReadDefaultKeyMap(link_, defaults) == kResultOk) {
      link_.setDefaultKeyMap(defaults);
    } else {
      window_.showMessage("MAIN_DEFAULT_MATRIX_PROMPT");
    }
    std::array<uint8_t, kDeviceBlockSize> block{};
    if (ReadDeviceBlock(link_, block) == kResultOk) app_.macroCapacity = block[11] * 128u;
    window_.sendProfileMessage();
    tray_.request(kTrayIconConnected);
  } else {
    if (app_.deviceConnected) {
      app_.currentProfile = -1;
      window_.sendDeviceLost();
      window_.hideMainWindow();
    }
    tray_.request(kTrayIconDisconnected);
  }
  app_.deviceConnected = connected;
  if (!app_.suppressAutoShow) {
    if (connected) window_.postOpen();
    app_.suppressAutoShow = true;
  }
  app_.callbackBusy = false;
}

void DeviceMonitor::run() {
  if (!firstContact()) return;
  while (!stop_.requested()) {
    if (link_.present) {
      probe();
    } else if (!scan()) {
      return;  // the system's interface list cannot be read: this thread ends
    }
    if (!stop_.sleepFor(link_.present ? timing_.probeInterval : timing_.scanInterval)) return;
  }
}

}  // namespace vardex::device
