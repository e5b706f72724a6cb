/*
 * Wraps poll() in loops that end with an event, a deadline or a failure. One wait takes a
 * descriptor plus an optional cancel descriptor, the other a whole list. RemainingMs is asked
 * again on each pass, so a signal never restarts the full wait.
 */
#include "platform/os/poll_wait.h"

#include <poll.h>

#include <cerrno>
#include <vector>

namespace vardex::platform::os {

WaitResult WaitForFd(int fd, short events, int cancelFd, const Deadline& deadline) {
  for (;;) {
    pollfd fds[2] = {{fd, events, 0}, {cancelFd, POLLIN, 0}};
    const nfds_t count = cancelFd >= 0 ? 2 : 1;
    const int n = ::poll(fds, count, deadline.RemainingMs());
    if (n < 0) {
      if (errno == EINTR) continue;
      return WaitResult::Failed;
    }
    if (count == 2 && fds[1].revents != 0) return WaitResult::Cancelled;
    // Tested before the hang-up bits: POLLIN together with POLLHUP is Ready, so data sent just
    // before the peer closed can still be read.
    if (fds[0].revents & events) return WaitResult::Ready;
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return WaitResult::HungUp;
    if (n == 0 || deadline.RemainingMs() == 0) return WaitResult::TimedOut;
  }
}

int WaitForAny(std::span<const WatchedFd> fds, const Deadline& deadline) {
  std::vector<pollfd> polled;
  polled.reserve(fds.size());
  for (const WatchedFd& watched : fds) polled.push_back({watched.fd, watched.events, 0});
  for (;;) {
    const int n = ::poll(polled.data(), polled.size(), deadline.RemainingMs());
    if (n < 0) {
      if (errno == EINTR) continue;
      return kWaitFailed;
    }
    for (size_t i = 0; i < polled.size(); ++i) {
      // The lowest index wins: with entries 1 and 3 ready the result is 1.
      if (polled[i].fd >= 0 && polled[i].revents != 0) return static_cast<int>(i);
    }
    if (n == 0 || deadline.RemainingMs() == 0) return kWaitTimedOut;
  }
}

}  // namespace vardex::platform::os
