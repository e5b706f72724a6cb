// Waiting on one descriptor with a cancel event beside it.
#pragma once

#include "platform/os/deadline.h"

namespace vardex::platform::os {

enum class WaitResult {
  Ready,  // fd has one of the requested events
  TimedOut,
  Cancelled,  // the cancel descriptor became readable (checked first)
  HungUp,     // POLLHUP, POLLERR or POLLNVAL without a requested event
  Failed,     // poll() itself failed
};

// Waits for `events` on fd, the cancel descriptor (cancelFd < 0: none) or the deadline.
// Restarts after EINTR with the time that is left.
WaitResult WaitForFd(int fd, short events, int cancelFd, const Deadline& deadline);

}  // namespace vardex::platform::os
