#include "device/keyboard_hold.h"

#include <chrono>

#include "device/device_link.h"

namespace vardex::device {

HoldState::ExchangeMode HoldState::ModeFor(uint64_t generation) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (depth_ == 0 || generation_ == 0) return ExchangeMode::TakeLock;  // none, or still waiting
  if (generation_ == generation && lock_.has_value()) return ExchangeMode::AlreadyHeld;
  // The connection the hold was taken on is gone: its lock goes now, so that it cannot keep a
  // keyboard served under the same lock file from this program's other threads.
  lock_.reset();
  return owner_ == std::this_thread::get_id() ? ExchangeMode::HolderLost : ExchangeMode::TakeLock;
}

bool HoldState::Held() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return depth_ > 0 && lock_.has_value();
}

KeyboardHold::KeyboardHold(DeviceLink& link) : link_(link) {
  HoldState& state = link_.holdState;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(link_.holdWaitMs);
  {
    std::unique_lock<std::mutex> guard(state.mutex_);
    if (state.depth_ > 0 && state.owner_ == std::this_thread::get_id()) {
      ++state.depth_;
      taken_ = state.lock_.has_value();
      return;
    }
    if (!state.released_.wait_until(guard, deadline, [&] { return state.depth_ == 0; })) {
      busy_ = true;
      return;
    }
    // Reserved: other threads that want to hold wait from here on.
    state.owner_ = std::this_thread::get_id();
    state.depth_ = 1;
  }
  // Under the command lock no exchange of this process is under way on the device lock, so the
  // lock is taken fresh and no exchange lets it go behind the hold's back.
  std::optional<HidDevice::ExchangeLock> lock;
  {
    std::lock_guard<std::mutex> command(link_.commandLock);
    HidDevice& channel = link_.CommandChannel();
    const uint64_t generation = channel.OpenGeneration();
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (link_.present && channel.IsOpen() && left.count() > 0) {
      lock.emplace(channel.LockExchange(static_cast<int>(left.count())));
      // A wait that ended before its time was cancelled: the keyboard is going.
      busy_ = !*lock && std::chrono::steady_clock::now() >= deadline;
    }
    std::lock_guard<std::mutex> guard(state.mutex_);
    if (lock && *lock && channel.OpenGeneration() == generation) {
      state.lock_.emplace(std::move(*lock));
      state.generation_ = generation;
      taken_ = true;
      return;
    }
    state.owner_ = {};
    state.depth_ = 0;
  }
  state.released_.notify_all();
}

KeyboardHold::~KeyboardHold() {
  HoldState& state = link_.holdState;
  {
    std::lock_guard<std::mutex> guard(state.mutex_);
    if (state.owner_ != std::this_thread::get_id() || state.depth_ == 0) return;  // never taken
    if (state.depth_ > 1) {
      --state.depth_;
      return;
    }
  }
  {
    // Only the owner changes a taken hold, so it is still ours; the command lock keeps another
    // thread's exchange from running while the device lock goes.
    std::lock_guard<std::mutex> command(link_.commandLock);
    std::lock_guard<std::mutex> guard(state.mutex_);
    state.lock_.reset();
    state.owner_ = {};
    state.depth_ = 0;
    state.generation_ = 0;
  }
  state.released_.notify_all();
}

}  // namespace vardex::device
