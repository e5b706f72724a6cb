// Waiting on one descriptor with a cancel event beside it.
#pragma once

#include <poll.h>

#include <span>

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

inline constexpr short kReadable = POLLIN;

struct WatchedFd {
  int fd = -1;       // < 0: left out
  short events = 0;  // hang-up and errors are always reported
};
inline constexpr int kWaitTimedOut = -1;
inline constexpr int kWaitFailed = -2;
// Waits until one of fds has one of its events, a hang-up or an error, or the deadline passes.
// The index of the first such descriptor, kWaitTimedOut or kWaitFailed. Restarts after EINTR
// with the time that is left.
int WaitForAny(std::span<const WatchedFd> fds, const Deadline& deadline);

}  // namespace vardex::platform::os
