// Reads the keyboard's consumer-control collection for the whole run and reports what the keyboard
// announces (profile or lighting changed on the keyboard, activity) to its listener, on the
// reader's thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "device/hid_device.h"
#include "device/keyboard_events.h"
#include "device/stop_signal.h"

namespace vardex::device {

inline constexpr uint16_t kUsageLightingChanged = 0x0401;
inline constexpr uint16_t kUsageProfileChanged = 0x0402;
inline constexpr uint16_t kUsageActivityEnd = 0x1810;
inline constexpr uint16_t kUsageActivity = 0x1811;

class ConsumerReportReader {
 public:
  ConsumerReportReader(std::shared_ptr<platform::HidBackend> backend, KeyboardEvents& events,
                       std::chrono::milliseconds scanInterval = std::chrono::milliseconds(1000));
  ~ConsumerReportReader();
  ConsumerReportReader(const ConsumerReportReader&) = delete;
  ConsumerReportReader& operator=(const ConsumerReportReader&) = delete;

  void Start();
  // Ends the thread: wakes a pending read and waits for the thread. Only the reader's thread
  // touches its device, even while it is being stopped.
  void Stop();

  // One scan: reads the first matching interface until its reads fail. false when the
  // enumeration failed.
  bool ScanOnce();
  // Reports one usage to the listener; usages that announce nothing are ignored.
  void Dispatch(uint16_t usage);

 private:
  void Run();
  void ReadUntilFailure();
  // Sleeps until the backend's change watch tells of interfaces coming or going (or the scan
  // interval where it cannot tell); false when a stop was requested.
  bool WaitForNextScan();

  std::shared_ptr<platform::HidBackend> backend_;
  std::unique_ptr<platform::os::FolderWatch> changes_;
  HidDevice device_;
  KeyboardEvents& events_;
  std::chrono::milliseconds scanInterval_;
  StopSignal stop_;
  std::thread thread_;
};

// The announcement a consumer usage stands for; nullopt for usages that announce nothing
// (0x1801..0x1804 and every other).
std::optional<KeyboardAnnouncement> AnnouncementOfUsage(uint16_t usage);

}  // namespace vardex::device
