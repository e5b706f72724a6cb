// The tray picture as the device threads request it: a remembered connection picture, and a
// shown one that the activity picture may replace for a while. A picture is only sent to the
// window when it differs from the one shown.
#pragma once

#include <mutex>

#include "device/main_window_port.h"

namespace vardex::device {

class TrayIconState {
 public:
  explicit TrayIconState(MainWindowPort& port) : port_(port) {}

  // Shows iconId and remembers it as the connection picture.
  void Request(int iconId);
  // Shows the remembered picture again.
  void Restore();
  // Shows the activity picture without changing the remembered one.
  void ShowActivity();
  int Shown() const;
  int Remembered() const;

 private:
  void Show(int iconId);

  MainWindowPort& port_;
  mutable std::mutex mutex_;
  // The tray is created with the not-connected picture.
  int shown_ = kTrayIconDisconnected;
  int remembered_ = kTrayIconDisconnected;
};

}  // namespace vardex::device
