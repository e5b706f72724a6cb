// A simulated keyboard on an in-memory HID backend, connected the way the device monitor
// connects one: command channel open, model sizes set, default key map and device block read.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/app_state.h"
#include "device/device_link.h"
#include "device/device_monitor.h"
#include "device/main_window_port.h"
#include "device/tray_icon_state.h"
#include "hostmodel/message_port.h"
#include "kbsim/sim_keyboard.h"
#include "kbsim/simulated_backend.h"

namespace vardex::testing {

class QuietWindow : public device::MainWindowPort {
 public:
  void SendProfileMessage() override {}
  void SendDeviceLost() override {}
  void HideMainWindow() override {}
  void PostOpen() override {}
  void SetTrayIcon(int) override {}
  void StartOneShotTimer(int, int) override {}
  void ShowMessage(std::string_view) override {}
};

// Records the message boxes asked for, as "KEY" or "KEY (topmost)".
class RecordingMessages : public hostmodel::MessagePort {
 public:
  void ShowMessage(std::string_view key, hostmodel::MessageStyle style) override {
    shown.push_back(std::string(key) +
                    (style == hostmodel::MessageStyle::Topmost ? " (topmost)" : ""));
  }
  std::vector<std::string> shown;
};

class SimConnection {
 public:
  explicit SimConnection(const kbsim::SimModel& model = kbsim::kSimModel128,
                         uint8_t macroUnits = kbsim::kDefaultMacroUnits)
      : keyboard(std::make_shared<kbsim::SimKeyboard>(model, macroUnits)),
        link(std::make_shared<kbsim::SimulatedBackend>(keyboard)),
        tray_(window_) {
    link.readTimeoutMs = 50;
    link.writeTimeoutMs = 200;
    device::DeviceMonitor monitor(link, app, window_, tray_);
    connected = monitor.Scan() && link.present;
  }

  std::shared_ptr<kbsim::SimKeyboard> keyboard;
  device::DeviceLink link;
  device::AppState app;
  bool connected = false;

 private:
  QuietWindow window_;
  device::TrayIconState tray_;
};

}  // namespace vardex::testing
