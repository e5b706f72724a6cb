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
  if (--depth_ == 0) owner_.store(std::thread::id{});
  mutex_.unlock();
}

bool OwnedRecursiveMutex::heldByCurrentThread() const {
  return owner_.load() == std::this_thread::get_id();
}

HostLocks::ConfigGuard HostLocks::lockConfig() {
  if (hostActionLock_.heldByCurrentThread() && !configLock_.heldByCurrentThread()) {
    violations_.fetch_add(1);
    assert(!"configLock taken while holding only hostActionLock");
  }
  return ConfigGuard(configLock_);
}

HostLocks::HostActionGuard HostLocks::lockHostAction() { return HostActionGuard(hostActionLock_); }

HostLocks::BothGuard HostLocks::lockConfigThenHostAction() {
  BothGuard guard{lockConfig(), {}};
  guard.hostAction = lockHostAction();
  return guard;
}

}  // namespace vardex::hostmodel
