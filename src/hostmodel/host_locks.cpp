/*
 * Hands out the two re-entrant locks as guards, with each mutex recording its owning thread and
 * nesting depth so that LockConfig can check the lock order before it waits.
 */
#include "hostmodel/host_locks.h"

#include <cassert>

namespace vardex::hostmodel {

void OwnedRecursiveMutex::lock() {
  mutex_.lock();
  owner_.store(std::this_thread::get_id());
  ++depth_;
}

bool OwnedRecursiveMutex::try_lock() {
  if (!mutex_.try_lock()) return false;
  owner_.store(std::this_thread::get_id());
  ++depth_;
  return true;
}

void OwnedRecursiveMutex::unlock() {
  // The owner is cleared before the mutex is released, since afterwards the store could overwrite
  // the next holder's id.
  if (--depth_ == 0) owner_.store(std::thread::id{});
  mutex_.unlock();
}

bool OwnedRecursiveMutex::HeldByCurrentThread() const {
  // Needs no lock: other threads may change the owner meanwhile, but not to or from the caller's
  // id.
  return owner_.load() == std::this_thread::get_id();
}

HostLocks::ConfigGuard HostLocks::LockConfig() {
  if (hostActionLock_.HeldByCurrentThread() && !configLock_.HeldByCurrentThread()) {
    violations_.fetch_add(1);
    assert(!"configLock taken while holding only hostActionLock");
  }
  return ConfigGuard(configLock_);
}

HostLocks::HostActionGuard HostLocks::LockHostAction() { return HostActionGuard(hostActionLock_); }

HostLocks::BothGuard HostLocks::LockConfigThenHostAction() {
  BothGuard guard{LockConfig(), {}};
  guard.hostAction = LockHostAction();
  return guard;
}

}  // namespace vardex::hostmodel
