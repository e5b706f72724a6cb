// One companion per user: an flock on "duvizodu.lock" in the user's private runtime folder (the
// folder the tray utility keeps its own instance lock in). The lock lives as long as the
// companion's process; the kernel drops it with the process.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/os/instance_lock.h"

namespace vardex::duvizodu {

inline constexpr const char* kRuntimeFolderName = "vardex-tolmar";
inline constexpr const char* kLockFileName = "duvizodu.lock";

enum class LockVerdict {
  Run,             // this process holds the lock
  ExitAtOnce,      // another companion of this user runs
  RunWithoutLock,  // no usable private folder or lock file: announcing beats staying silent
};

struct CompanionLock {
  platform::os::InstanceLock lock;
  LockVerdict verdict = LockVerdict::RunWithoutLock;
};

// Takes the lock in folder (nullopt: no private folder could be prepared).
CompanionLock ClaimCompanionLock(const std::optional<std::filesystem::path>& folder);

}  // namespace vardex::duvizodu
