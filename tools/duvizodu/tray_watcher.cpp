#include "duvizodu/tray_watcher.h"

#include <utility>

#include "duvizodu/tray_process.h"

namespace vardex::duvizodu {

TrayWatcher::TrayWatcher(pid_t pid, EventLoop& loop, std::function<void()> gone)
    : pid_(pid), gone_(std::move(gone)) {
  // The pidfd becomes readable when the process ends (and stays so).
  loop.Add(
      [this] {
        if (ended_ || !pidFd_.Valid()) return LoopWait{};
        return LoopWait{pidFd_.Get(), POLLIN, std::nullopt};
      },
      [this] { End(); });
  loop.Add(
      [this] {
        return ended_ ? LoopWait{} : LoopWait{-1, 0, nextCheck_};
      },
      [this] { Check(); });
}

void TrayWatcher::Start() {
  // The descriptor first: the name check is then about the process it watches.
  pidFd_ = OpenPidFd(pid_);
  nextCheck_ = LoopClock::now();
}

void TrayWatcher::Check() {
  nextCheck_.reset();
  if (!pidFd_.Valid()) nextCheck_ = LoopClock::now() + kTrayFallbackCheck;
  if (!TrayProcessRuns(pid_)) End();
}

void TrayWatcher::End() {
  if (ended_) return;
  ended_ = true;
  gone_();
}

}  // namespace vardex::duvizodu
