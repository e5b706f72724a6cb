// Watches for the keyboard for the whole run: finds its command interface and opens it as the
// command channel, sets the model's sizes, probes that it is still there, and runs the connection
// callback on its own thread when it arrives or goes away.
#pragma once

#include <array>
#include <chrono>
#include <thread>

#include "device/app_state.h"
#include "device/device_link.h"
#include "device/main_window_port.h"
#include "device/stop_signal.h"
#include "device/tray_icon_state.h"

namespace vardex::device {

struct MonitorTiming {
  std::chrono::milliseconds scanInterval{1000};  // while no keyboard is present
  std::chrono::milliseconds probeInterval{100};  // while the keyboard is present
};

class DeviceMonitor {
 public:
  DeviceMonitor(DeviceLink& link, AppState& app, MainWindowPort& window, TrayIconState& tray,
                MonitorTiming timing = {});
  ~DeviceMonitor();
  DeviceMonitor(const DeviceMonitor&) = delete;
  DeviceMonitor& operator=(const DeviceMonitor&) = delete;

  void Start();
  // Ends the thread after its current step (tools and tests; the program never stops it).
  void Stop();

  // The steps of the thread, callable directly.
  // First contact: opens a supported command interface, sends a device-block read to wake it, and
  // closes it again. false when the enumeration failed.
  bool FirstContact();
  // One scan while no keyboard is present. false when the enumeration failed.
  bool Scan();
  // One presence probe while the keyboard is present.
  void Probe();
  void ConnectionCallback(bool connected);

 private:
  void Run();
  // Opens path as the command channel when it is a supported command interface.
  bool OpenCommandChannel(const std::string& path);

  DeviceLink& link_;
  AppState& app_;
  MainWindowPort& window_;
  TrayIconState& tray_;
  MonitorTiming timing_;
  bool firstScanDone_ = false;
  StopSignal stop_;
  std::thread thread_;
};

}  // namespace vardex::device
