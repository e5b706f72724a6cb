// Reads the keyboard's consumer-control collection for the whole run and turns what the keyboard
// announces (profile or lighting changed on the keyboard, activity) into requests to the main
// window and its tray picture.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "device/hid_device.h"
#include "device/main_window_port.h"
#include "device/stop_signal.h"
#include "device/tray_icon_state.h"

namespace vardex::device {

inline constexpr uint16_t kUsageLightingChanged = 0x0401;
inline constexpr uint16_t kUsageProfileChanged = 0x0402;
inline constexpr uint16_t kUsageActivityEnd = 0x1810;
inline constexpr uint16_t kUsageActivity = 0x1811;

class ConsumerReportReader {
 public:
  ConsumerReportReader(std::shared_ptr<platform::HidBackend> backend, MainWindowPort& window,
                       TrayIconState& tray,
                       std::chrono::milliseconds scanInterval = std::chrono::milliseconds(1000));
  ~ConsumerReportReader();
  ConsumerReportReader(const ConsumerReportReader&) = delete;
  ConsumerReportReader& operator=(const ConsumerReportReader&) = delete;

  void Start();
  // Ends the thread: wakes a pending read and waits for the thread and its tray requests. Only
  // the reader's thread touches its device, even while it is being stopped.
  void Stop();

  // One scan: reads the first matching interface until its reads fail. false when the
  // enumeration failed.
  bool ScanOnce();
  // Acts on one reported usage.
  void Dispatch(uint16_t usage);

 private:
  void Run();
  void ReadUntilFailure();
  // Runs a tray request on a short-lived thread, serialised with the others by a busy flag.
  template <typename Request>
  void TrayRequest(Request request);

  HidDevice device_;
  MainWindowPort& window_;
  TrayIconState& tray_;
  std::chrono::milliseconds scanInterval_;
  StopSignal stop_;
  std::thread thread_;
  std::atomic<bool> trayBusy_{false};
  struct TrayThread {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex trayThreadsMutex_;
  std::vector<TrayThread> trayThreads_;  // finished ones are joined when the next one starts
};

}  // namespace vardex::device
