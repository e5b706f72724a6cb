/*
 * Turns the stored time point into a time-out for poll().
 */
#include "platform/os/deadline.h"

#include <algorithm>
#include <climits>

namespace vardex::platform::os {

int Deadline::RemainingMs() const {
  if (!at_) return -1;
  const auto left = *at_ - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
  // Rounded up, so 200 us left gives 1 rather than a zero wait; far deadlines are capped at
  // INT_MAX.
  return static_cast<int>(std::min<long long>((us + 999) / 1000, INT_MAX));
}

}  // namespace vardex::platform::os
