#include "platform/os/file_lock.h"

#include <poll.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>

namespace vardex::platform::os {
namespace {

// flock() has no time-out, so a held lock is retried in short steps. A holder keeps the lock for
// one exchange at most, so the step only needs to be small against that.
constexpr int kRetryStepMs = 1;

}  // namespace

bool LockExclusive(int fd, const Deadline& deadline, int cancelFd) {
  if (fd < 0) return false;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return false;
    const int left = deadline.RemainingMs();
    if (left == 0) return false;
    const int step = left < 0 ? kRetryStepMs : std::min(left, kRetryStepMs);
    pollfd cancel{cancelFd, POLLIN, 0};
    const int n = ::poll(&cancel, cancelFd >= 0 ? 1 : 0, step);
    if (n > 0) return false;
  }
}

void Unlock(int fd) {
  if (fd >= 0) ::flock(fd, LOCK_UN);
}

}  // namespace vardex::platform::os
