// The single-instance lock of a user: an flock on a file in the user's private folder. Whoever
// holds it is the running instance; the kernel drops it when the holder's descriptor closes, so a
// crashed instance never leaves a stale lock behind.
#pragma once

#include "platform/os/unique_fd.h"

#include <filesystem>

namespace vardex::platform::os {

enum class LockOutcome {
  Taken,        // this object now holds the lock
  HeldByOther,  // another open file description (another process) holds it
  Failed,       // the lock file could not be opened
};

class InstanceLock {
 public:
  InstanceLock() = default;

  // Opens (creating with mode 0600, never following a symbolic link) `lockFile` and tries an
  // exclusive lock without waiting.
  LockOutcome TryTake(const std::filesystem::path& lockFile);
  bool Held() const { return fd_.Valid(); }
  // Gives the lock up at once (the exit sequence's "close the mutex"); safe to call twice.
  void Release() { fd_.Reset(); }

 private:
  UniqueFd fd_;
};

}  // namespace vardex::platform::os
