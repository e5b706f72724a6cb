/*
 * Locks through a local descriptor and moves it into fd_ only on success, so a failed attempt
 * closes the file and leaves Held() false.
 */
#include "platform/os/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace vardex::platform::os {

LockOutcome InstanceLock::TryTake(const std::filesystem::path& lockFile) {
  // A lock this object still holds would conflict with the newly opened description, so it goes
  // first.
  fd_.Reset();
  UniqueFd fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.Valid()) return LockOutcome::Failed;
  int rc;
  do {
    rc = ::flock(fd.Get(), LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return errno == EWOULDBLOCK ? LockOutcome::HeldByOther : LockOutcome::Failed;
  fd_ = std::move(fd);
  return LockOutcome::Taken;
}

}  // namespace vardex::platform::os
