#include "platform/os/file_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>

namespace vardex::platform::os {
namespace {

// flock() has no time-out, so a held lock is retried in short steps. A holder keeps the lock for
// one exchange or one read-change-write at most, so the step only needs to be small against that.
constexpr int kRetryStepMs = 1;
// The turnstile's byte: far past the end of any file it is taken on.
constexpr off_t kTurnstileOffset = 0x7FFF0000;

// Sleeps one retry step. false when the deadline passed or cancelFd became readable.
bool WaitStep(const Deadline& deadline, int cancelFd) {
  const int left = deadline.RemainingMs();
  if (left == 0) return false;
  const int step = left < 0 ? kRetryStepMs : std::min(left, kRetryStepMs);
  pollfd cancel{cancelFd, POLLIN, 0};
  return ::poll(&cancel, cancelFd >= 0 ? 1 : 0, step) <= 0;
}

enum class Turnstile { Taken, Unsupported, NotTaken };

bool SetTurnstile(int fd, short type, int& error) {
  struct flock record {};
  record.l_type = type;
  record.l_whence = SEEK_SET;
  record.l_start = kTurnstileOffset;
  record.l_len = 1;
  if (::fcntl(fd, F_OFD_SETLK, &record) == 0) return true;
  error = errno;
  return false;
}

Turnstile TakeTurnstile(int fd, const Deadline& deadline, int cancelFd) {
  for (;;) {
    int error = 0;
    if (SetTurnstile(fd, F_WRLCK, error)) return Turnstile::Taken;
    if (error == EINTR) continue;
    if (error != EAGAIN && error != EACCES) return Turnstile::Unsupported;
    if (!WaitStep(deadline, cancelFd)) return Turnstile::NotTaken;
  }
}

}  // namespace

bool LockExclusive(int fd, const Deadline& deadline, int cancelFd) {
  if (fd < 0) return false;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return false;
    if (!WaitStep(deadline, cancelFd)) return false;
  }
}

bool LockExclusiveInTurn(int fd, const Deadline& deadline, int cancelFd) {
  if (fd < 0) return false;
  // Even a free flock is taken through the turnstile: its last holder may be about to come back
  // while a waiter holds the turnstile and has not polled yet.
  const Turnstile turnstile = TakeTurnstile(fd, deadline, cancelFd);
  if (turnstile == Turnstile::NotTaken) return false;
  const bool locked = LockExclusive(fd, deadline, cancelFd);
  if (turnstile == Turnstile::Taken) {
    int error = 0;
    SetTurnstile(fd, F_UNLCK, error);
  }
  return locked;
}

void Unlock(int fd) {
  if (fd >= 0) ::flock(fd, LOCK_UN);
}

}  // namespace vardex::platform::os
