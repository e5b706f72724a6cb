// Apply (and the restore's keyboard write) off the user-interface thread. The one
// SequenceController runs Apply on a worker; the window-side steps it calls (the Apply button,
// message boxes, the busy picture) come back to this thread through OnUi, blocking-queued. This
// thread keeps painting meanwhile and never waits for the worker: work that would take configLock
// here is deferred until the worker is done.
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include "ui/main/main_window.h"
#include "ui/main/main_window_core.h"

namespace vardex::ui {

void MainWindow::OnUi(const std::function<void()>& call) {
  if (QThread::currentThread() == thread()) {
    call();
  } else {
    QMetaObject::invokeMethod(this, call, Qt::BlockingQueuedConnection);
  }
}

bool MainWindow::StartApply(std::function<void(bool done)> then) {
  return StartTransfer([this] { return core_->controller.Apply(); }, std::move(then));
}

bool MainWindow::StartTransfer(std::function<bool()> work, std::function<void(bool done)> then) {
  if (applyRunning_ || exiting_) return false;
  applyRunning_ = true;
  applyThen_ = std::move(then);
  applyWorker_ = std::thread([this, work = std::move(work)] {
    const bool done = work();
    QMetaObject::invokeMethod(
        this, [this, done] { FinishApply(done); }, Qt::QueuedConnection);
  });
  return true;
}

void MainWindow::FinishApply(bool done) {
  if (applyWorker_.joinable()) applyWorker_.join();  // it has posted its last word: ends now
  applyRunning_ = false;
  if (auto then = std::exchange(applyThen_, {})) then(done);
  RunDeferredWork();
  emit ApplyFinished(done);
}

void MainWindow::RunDeferredWork() {
  if (exiting_) return;
  if (std::exchange(connectionPending_, false)) OnUmProfile(device::kTagProf);
  if (std::exchange(profileChangePending_, false)) OnOneShotTimer(device::kTimerProfileChanged);
  if (std::exchange(lightingChangePending_, false)) OnOneShotTimer(device::kTimerLightingChanged);
  RunPendingReloadIfAllowed();
}

void MainWindow::WaitForApply() {
  if (!applyRunning_) return;
  // A local event loop: the worker's calls to this thread keep being served.
  QEventLoop loop;
  connect(this, &MainWindow::ApplyFinished, &loop, &QEventLoop::quit);
  loop.exec();
}

void MainWindow::RunApply() {
  OnUi([this] {
    if (applyRunning_ || !StartApply()) return;
    WaitForApply();
  });
}

}  // namespace vardex::ui
