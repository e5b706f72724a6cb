// A simulated keyboard on an in-memory HID backend, connected the way the device monitor
// connects one: command channel open, model sizes set, default key map and device block read.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/active_profile.h"
#include "device/connection_reads.h"
#include "device/device_link.h"
#include "device/device_monitor.h"
#include "device/keyboard_events.h"
#include "hostmodel/message_port.h"
#include "kbsim/sim_keyboard.h"
#include "kbsim/simulated_backend.h"

namespace vardex::testing {

class QuietEvents : public device::KeyboardEvents {
 public:
  void KeyboardArrived(const device::KeyboardArrival&) override {}
  void KeyboardLeft() override {}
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
        link(std::make_shared<kbsim::SimulatedBackend>(keyboard)) {
    link.readTimeoutMs = 50;
    link.writeTimeoutMs = 200;
    device::DeviceMonitor monitor(link, events_);
    connected = monitor.Scan() && link.present;
    if (connected) device::ReadAtConnection(link);
  }

  std::shared_ptr<kbsim::SimKeyboard> keyboard;
  device::DeviceLink link;
  device::ActiveProfile app;
  bool connected = false;

 private:
  QuietEvents events_;
};

}  // namespace vardex::testing
