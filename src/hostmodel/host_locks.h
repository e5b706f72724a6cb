// configLock and hostActionLock: the two re-entrant locks of the host model.
//
// configLock guards the assignment table, the text slots, the macro library, the profile files'
// load and save and the device images; hostActionLock guards the device snapshot. Order: a thread
// that needs both takes configLock first. Taking configLock while holding only hostActionLock is
// a programmer error (asserted in debug builds; lockOrderViolations() counts it in every build).
// Taking them one after the other, never nested (the exit sequence), is allowed.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace vardex::hostmodel {

// A recursive mutex that knows whether the calling thread holds it. Meets Lockable.
class OwnedRecursiveMutex {
 public:
  void lock();
  bool try_lock();
  void unlock();
  bool HeldByCurrentThread() const;

 private:
  std::recursive_mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // touched only by the owner
};

class HostLocks {
 public:
  using ConfigGuard = std::unique_lock<OwnedRecursiveMutex>;
  using HostActionGuard = std::unique_lock<OwnedRecursiveMutex>;

  // Both guards; released in reverse order (hostActionLock first).
  struct BothGuard {
    ConfigGuard config;
    HostActionGuard hostAction;
  };

  ConfigGuard LockConfig();
  HostActionGuard LockHostAction();
  // configLock, then hostActionLock.
  BothGuard LockConfigThenHostAction();

  bool ConfigHeldByCurrentThread() const { return configLock_.HeldByCurrentThread(); }
  bool HostActionHeldByCurrentThread() const { return hostActionLock_.HeldByCurrentThread(); }
  // Times configLock was taken by a thread that held hostActionLock without configLock.
  uint64_t LockOrderViolations() const { return violations_.load(); }

  // For std::lock_guard/std::scoped_lock at call sites that prefer them; lockConfig() checks the
  // order, direct use of these does not.
  OwnedRecursiveMutex& ConfigLock() { return configLock_; }
  OwnedRecursiveMutex& HostActionLock() { return hostActionLock_; }

 private:
  OwnedRecursiveMutex configLock_;
  OwnedRecursiveMutex hostActionLock_;
  std::atomic<uint64_t> violations_{0};
};

}  // namespace vardex::hostmodel
