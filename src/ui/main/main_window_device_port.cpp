/*
 * Wraps each request in a closure that Send or Post hands to the window's event loop. Both test
 * closed_ on entry and again when the closure runs, so a call still queued when the port closes is
 * dropped. The closures hold this, so the port must outlive them.
 */
#include "ui/main/main_window_device_port.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <string>

#include "ui/main/main_window.h"

namespace vardex::ui {

void MainWindowDevicePort::Send(std::function<void()> call) {
  if (closed_) return;
  // A blocking queued call to the caller's own thread would deadlock, so the call runs directly.
  if (QThread::currentThread() == window_.thread()) {
    call();
    return;
  }
  // The window's thread never waits for a device thread, so this cannot deadlock; after Close()
  // the call returns without running.
  QMetaObject::invokeMethod(
      &window_,
      [this, call = std::move(call)] {
        if (!closed_) call();
      },
      Qt::BlockingQueuedConnection);
}

void MainWindowDevicePort::Post(std::function<void()> call) {
  if (closed_) return;
  QMetaObject::invokeMethod(
      &window_,
      [this, call = std::move(call)] {
        if (!closed_) call();
      },
      Qt::QueuedConnection);
}

void MainWindowDevicePort::SendProfileMessage() {
  Send([this] { window_.OnUmProfile(device::kTagProf); });
}

void MainWindowDevicePort::SendDeviceLost() {
  Send([this] { window_.OnUmDeviceLost(); });
}

void MainWindowDevicePort::HideMainWindow() {
  Post([this] { window_.hide(); });
}

void MainWindowDevicePort::PostOpen() {
  Post([this] { window_.OnUmOpen(device::kTagOpen); });
}

void MainWindowDevicePort::SetTrayIcon(int iconId) {
  Post([this, iconId] { window_.SetTrayPicture(iconId); });
}

void MainWindowDevicePort::StartOneShotTimer(int timerId, int periodMs) {
  Post([this, timerId, periodMs] {
    // The period counts from when the window's thread runs this, not from the caller's request;
    // closed_ is tested again because the port may close during the wait.
    QTimer::singleShot(periodMs, &window_, [this, timerId] {
      if (!closed_) window_.OnOneShotTimer(timerId);
    });
  });
}

void MainWindowDevicePort::ShowMessage(std::string_view languageKey) {
  Send([this, key = std::string(languageKey)] { window_.ShowMessage(key); });
}

}  // namespace vardex::ui
