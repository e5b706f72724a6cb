// Runs actions at a later time on one worker thread, in order of time and, for equal times, in
// order of posting. The thread starts with the first post and stops (dropping what is still
// waiting) when the object goes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace vardex::kbsim {

class DelayedActions {
 public:
  using Clock = std::chrono::steady_clock;

  DelayedActions() = default;
  ~DelayedActions();
  DelayedActions(const DelayedActions&) = delete;
  DelayedActions& operator=(const DelayedActions&) = delete;

  void Post(Clock::time_point when, std::function<void()> action);
  bool Idle() const;

 private:
  void Run(std::stop_token stop);

  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::map<std::pair<Clock::time_point, uint64_t>, std::function<void()>> pending_;
  uint64_t sequence_ = 0;
  bool running_ = false;  // an action taken off the queue is being run
  std::jthread worker_;   // last: stopped and joined before the queue goes
};

}  // namespace vardex::kbsim
