#include "platform/os/poll_wait.h"

#include <poll.h>

#include <cerrno>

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
    if (fds[0].revents & events) return WaitResult::Ready;
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return WaitResult::HungUp;
    if (n == 0 || deadline.RemainingMs() == 0) return WaitResult::TimedOut;
  }
}

}  // namespace vardex::platform::os
