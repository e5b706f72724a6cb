// Waits until another thread of this process is blocked in a given system call, as
// /proc/self/task/TID/syscall tells. For tests that must act on a thread that already waits (a
// cancel or an unplug that wakes a blocked read) instead of sleeping and hoping it got there.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <initializer_list>
#include <string>

#include "support/wait_until.h"

namespace vardex::testing {

// True once thread tid is seen blocked in one of syscalls; false at the time limit.
inline bool WaitUntilBlockedIn(pid_t tid, std::initializer_list<long> syscalls,
                               std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
  const std::string file = "/proc/self/task/" + std::to_string(tid) + "/syscall";
  return WaitUntil(
      [&] {
        std::ifstream in(file);
        long number = -1;  // the file starts with the call's number, or "running"
        if (!(in >> number)) return false;
        for (long call : syscalls) {
          if (call == number) return true;
        }
        return false;
      },
      limit);
}

// A read waiting in poll() for a report or a cancel.
inline bool WaitUntilBlockedInPoll(pid_t tid) {
#ifdef SYS_poll
  return WaitUntilBlockedIn(tid, {SYS_poll, SYS_ppoll});
#else
  return WaitUntilBlockedIn(tid, {SYS_ppoll});
#endif
}

// A thread waiting on a condition variable (or, for a moment, on the mutex beside it).
inline bool WaitUntilBlockedInFutex(pid_t tid) { return WaitUntilBlockedIn(tid, {SYS_futex}); }

}  // namespace vardex::testing
