/*
 * Public calls lock the mutex, and Show relies on its caller holding it, since a std::mutex cannot
 * be locked twice by the same thread.
 */
#include "device/tray_icon_state.h"

namespace vardex::device {

void TrayIconState::Show(int iconId) {
  if (iconId == shown_) return;
  shown_ = iconId;
  // Sent with the mutex held, so the port gets pictures in the order shown_ changes.
  port_.SetTrayIcon(iconId);
}

void TrayIconState::Request(int iconId) {
  std::lock_guard<std::mutex> guard(mutex_);
  remembered_ = iconId;
  Show(iconId);
}

void TrayIconState::Restore() {
  std::lock_guard<std::mutex> guard(mutex_);
  Show(remembered_);
}

void TrayIconState::ShowActivity() {
  std::lock_guard<std::mutex> guard(mutex_);
  Show(kTrayIconActivity);
}

int TrayIconState::Shown() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return shown_;
}

int TrayIconState::Remembered() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return remembered_;
}

}  // namespace vardex::device
