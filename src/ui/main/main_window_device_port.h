// The main window as the device threads see it. Synchronous sends (UM_PROFILE, UM_DEVICE_LOST,
// a message box) are blocking-queued onto the window's thread, posts (UM_OPEN, hiding, tray
// pictures, the one-shot timers) are queued. Once closed (the exit sequence), nothing reaches the
// window any more and a blocked sender is let go at once, so the device threads can be stopped
// while the window's thread keeps its event loop running.
#pragma once

#include <atomic>
#include <functional>

#include "device/main_window_port.h"

namespace vardex::ui {

class MainWindow;

class MainWindowDevicePort final : public device::MainWindowPort {
 public:
  explicit MainWindowDevicePort(MainWindow& window) : window_(window) {}

  void SendProfileMessage() override;
  void SendDeviceLost() override;
  void HideMainWindow() override;
  void PostOpen() override;
  void SetTrayIcon(int iconId) override;
  void StartOneShotTimer(int timerId, int periodMs) override;
  void ShowMessage(std::string_view languageKey) override;

  // From now on every call returns at once without touching the window.
  void Close() { closed_ = true; }
  bool Closed() const { return closed_; }

 private:
  void Send(std::function<void()> call);
  void Post(std::function<void()> call);

  MainWindow& window_;
  std::atomic<bool> closed_{false};
};

}  // namespace vardex::ui
