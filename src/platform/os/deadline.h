// A point in monotonic time after which a wait gives up; or none (wait for ever).
#pragma once

#include <chrono>
#include <optional>

namespace vardex::platform::os {

class Deadline {
 public:
  using Clock = std::chrono::steady_clock;

  // timeoutMs < 0: never expires.
  static Deadline AfterMs(int timeoutMs) {
    Deadline d;
    if (timeoutMs >= 0) d.at_ = Clock::now() + std::chrono::milliseconds(timeoutMs);
    return d;
  }

  bool Infinite() const { return !at_.has_value(); }
  std::optional<Clock::time_point> At() const { return at_; }
  // Milliseconds left for poll(): -1 when infinite, 0 when expired, rounded up otherwise.
  int RemainingMs() const;

 private:
  std::optional<Clock::time_point> at_;
};

}  // namespace vardex::platform::os
