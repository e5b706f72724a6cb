// A stop request that wakes a thread sleeping between scans. The program's device threads live
// for the whole run; tools and tests stop them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vardex::device {

class StopSignal {
 public:
  void Request() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      stopped_ = true;
    }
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

 private:
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
};

}  // namespace vardex::device
