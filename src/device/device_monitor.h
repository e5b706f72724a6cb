// Watches for the keyboard for the whole run: finds its command interface and opens it as the
// command channel, sets the model's sizes, probes that it is still there, and tells its listener
// on its own thread when the keyboard arrives or goes away.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "device/device_link.h"
#include "device/keyboard_events.h"
#include "device/stop_signal.h"

namespace vardex::device {

// The monitor sleeps until something can have changed. Where the transport tells of interfaces
// coming and going (HidBackend::WatchChanges: an inotify watch of /dev or of the bus folder) it
// scans only when told, and while the keyboard is present it sleeps until its command channel
// reports hang-up or the folder changes; nothing wakes it before. The intervals are for transports
// without those events.
struct MonitorTiming {
  std::chrono::milliseconds scanInterval{1000};  // no keyboard, no change events
  std::chrono::milliseconds probeInterval{100};  // keyboard present, no hang-up report
  // Keyboard present, a channel that reports hang-up but no change events: the longest sleep
  // between two probes, a safety net for a removal the transport did not report. Also the
  // longest sleep while a channel that reported hang-up is still listed.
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
  // Sleeps until the change watch reports an interface that came or went, or the limit (< 0: for
  // ever) ends; false when a stop was requested.
  bool WaitForChange(int limitMs);
  // Drains the folder watch: whether a look is due. Drops a watch whose folder went.
  bool ChangesSeen();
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
  // Readable when interfaces may have come or gone; null where the transport cannot tell.
  std::unique_ptr<platform::os::FolderWatch> changes_;
  StopSignal stop_;
  std::thread thread_;
};

}  // namespace vardex::device
