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

// LockExclusive in turn: a waiter first takes the file's turnstile (an open-file-description
// record lock on one byte far past any data, which does not interact with flock), then waits for
// the flock while holding it, and lets the turnstile go once it has the flock. A holder that
// lets the flock go and wants it again therefore queues behind the waiter already at the
// turnstile instead of taking it straight back. A descriptor that cannot carry the record lock
// (not open for writing, or a filesystem without it) waits without the turnstile.
bool LockExclusiveInTurn(int fd, const Deadline& deadline, int cancelFd);

}  // namespace vardex::platform::os
