// Advisory whole-file locks (flock) with a bounded wait. A lock belongs to the open file
// description behind the descriptor: two descriptors opened separately on one file exclude each
// other, even in one process; duplicates of one descriptor share the lock.
#pragma once

#include "platform/os/deadline.h"

namespace vardex::platform::os {

// Takes the exclusive lock of fd, retrying until the deadline. cancelFd (or -1) ends the wait
// early once it is readable. false when the lock was not taken.
bool LockExclusive(int fd, const Deadline& deadline, int cancelFd);
void Unlock(int fd);

}  // namespace vardex::platform::os
