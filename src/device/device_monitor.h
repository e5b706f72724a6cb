// Watches for the keyboard for the whole run: finds its command interface and opens it as the
// command channel, sets the model's sizes, probes that it is still there, and tells its listener
// on its own thread when the keyboard arrives or goes away.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "device/device_link.h"
#include "device/keyboard_events.h"
#include "device/stop_signal.h"

namespace vardex::device {

// While the keyboard is present the monitor sleeps until its command channel reports hang-up
// and probes then; the probe interval is for transports that cannot report it (and for a channel
// that reports hang-up while the interface is still listed).
struct MonitorTiming {
  std::chrono::milliseconds scanInterval{1000};  // while no keyboard is present
  std::chrono::milliseconds probeInterval{100};  // while the keyboard is present
  // While the keyboard is present and its channel can report hang-up: the longest sleep between
  // two probes, a safety net for a removal the transport did not report.
  std::chrono::milliseconds hangupProbeInterval{1000};
};

class DeviceMonitor {
 public:
  DeviceMonitor(DeviceLink& link, KeyboardEvents& events, MonitorTiming timing = {});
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
  // True from an arrival until the removal that follows it.
  bool Connected() const { return connected_; }

 private:
  void Run();
  // Sleeps until the next step is due; false when a stop was requested.
  bool WaitForNextStep();
  // Opens path as the command channel when it is a supported command interface.
  bool OpenCommandChannel(const std::string& path);

  void Report(bool connected);

  DeviceLink& link_;
  KeyboardEvents& events_;
  MonitorTiming timing_;
  bool firstScanDone_ = false;
  std::atomic<bool> connected_{false};
  // The open generation of the command channel that last reported hang-up. The report stays
  // raised, so while that channel stays open (the probe still found its interface) the monitor
  // probes at the probe interval instead of waiting on it.
  uint64_t hungUpGeneration_ = 0;
  StopSignal stop_;
  std::thread thread_;
};

}  // namespace vardex::device
