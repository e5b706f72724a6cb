// A stop request that wakes a thread sleeping between scans, or one waiting in poll() on the
// wake descriptor. The program's device threads live for the whole run; tools and tests stop
// them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/os/event_fd.h"

namespace vardex::device {

class StopSignal {
 public:
  void Request() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      stopped_ = true;
    }
    wakeEvent_.Signal();
    wake_.notify_all();
  }
  bool Requested() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return stopped_;
  }
  // Sleeps for the period; false when a stop was requested (at once or meanwhile).
  bool SleepFor(std::chrono::milliseconds period) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !wake_.wait_for(lock, period, [this] { return stopped_; });
  }
  // Readable for poll() (POLLIN) from the request on, for ever. -1 when the system gave no
  // descriptor: a waiter then has to fall back to SleepFor.
  int WakeFd() const { return wakeEvent_.Valid() ? wakeEvent_.Fd() : -1; }

 private:
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
  platform::os::StickyEvent wakeEvent_;
};

}  // namespace vardex::device
