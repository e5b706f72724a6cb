#include "duvizodu/tray_watcher.h"

#include <QSocketNotifier>
#include <QTimer>

#include "duvizodu/tray_process.h"

namespace vardex::duvizodu {

TrayWatcher::TrayWatcher(pid_t pid, QObject* parent) : QObject(parent), pid_(pid) {}

void TrayWatcher::Start() {
  // The descriptor first: the name check below is then about the process it watches.
  pidFd_ = OpenPidFd(pid_);
  if (pidFd_.Valid()) {
    notifier_ = new QSocketNotifier(pidFd_.Get(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
      notifier_->setEnabled(false);  // stays readable once the process has ended
      emit Gone();
    });
  } else {
    fallback_ = new QTimer(this);
    fallback_->setInterval(kTrayFallbackCheckMs);
    connect(fallback_, &QTimer::timeout, this, &TrayWatcher::Check);
    fallback_->start();
  }
  QTimer::singleShot(0, this, &TrayWatcher::Check);
}

void TrayWatcher::Check() {
  if (TrayProcessRuns(pid_)) return;
  if (fallback_) fallback_->stop();
  if (notifier_) notifier_->setEnabled(false);
  emit Gone();
}

}  // namespace vardex::duvizodu
