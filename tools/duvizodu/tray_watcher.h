// Tells when the tray utility's process has ended: a pidfd watched by the event loop where the
// kernel has pidfd_open, else a look at /proc every 2 s.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>

#include "duvizodu/event_loop.h"
#include "platform/os/unique_fd.h"

namespace vardex::duvizodu {

inline constexpr std::chrono::milliseconds kTrayFallbackCheck{2000};

class TrayWatcher {
 public:
  // gone is called once, from the loop, when pid no longer is the tray utility.
  TrayWatcher(pid_t pid, EventLoop& loop, std::function<void()> gone);
  TrayWatcher(const TrayWatcher&) = delete;
  TrayWatcher& operator=(const TrayWatcher&) = delete;

  // Starts watching; the loop takes a first look at once.
  void Start();
  bool UsesPidFd() const { return pidFd_.Valid(); }

 private:
  void Check();
  void End();

  pid_t pid_;
  std::function<void()> gone_;
  platform::os::UniqueFd pidFd_;
  std::optional<LoopClock::time_point> nextCheck_;
  bool ended_ = false;
};

}  // namespace vardex::duvizodu
