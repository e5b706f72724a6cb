#include "device/tray_icon_state.h"

namespace vardex::device {

void TrayIconState::show(int iconId) {
  if (iconId == shown_) return;
  shown_ = iconId;
  port_.setTrayIcon(iconId);
}

void TrayIconState::request(int iconId) {
  std::lock_guard<std::mutex> guard(mutex_);
  remembered_ = iconId;
  show(iconId);
}

void TrayIconState::restore() {
  std::lock_guard<std::mutex> guard(mutex_);
  show(remembered_);
}

void TrayIconState::showActivity() {
  std::lock_guard<std::mutex> guard(mutex_);
  show(kTrayIconActivity);
}

int TrayIconState::shown() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return shown_;
}

int TrayIconState::remembered() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return remembered_;
}

}  // namespace vardex::device
