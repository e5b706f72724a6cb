/*
 * Runs posted actions at their due times, one after another, on a worker thread that the first
 * Post starts. The queue is ordered by time and then by a sequence number, so actions due at the
 * same moment run in posting order. Destruction waits for a running action and drops those not yet
 * started.
 */
#include "kbsim/delayed_actions.h"

namespace vardex::kbsim {

DelayedActions::~DelayedActions() {
  if (worker_.joinable()) {
    worker_.request_stop();
    wake_.notify_all();
    worker_.join();
  }
}

void DelayedActions::Post(Clock::time_point when, std::function<void()> action) {
  std::lock_guard lock(mutex_);
  pending_.emplace(std::make_pair(when, sequence_++), std::move(action));
  if (!worker_.joinable()) {
    worker_ = std::jthread([this](std::stop_token stop) { Run(stop); });
  }
  wake_.notify_all();
}

bool DelayedActions::Idle() const {
  std::lock_guard lock(mutex_);
  // An action already taken off the queue may still be running, so an empty queue alone is not
  // idle.
  return pending_.empty() && !running_;
}

void DelayedActions::Run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    if (pending_.empty()) {
      wake_.wait(lock, stop, [this] { return !pending_.empty(); });
      continue;
    }
    const auto due = pending_.begin()->first.first;
    if (Clock::now() < due) {
      // Wakes early when an action due sooner is posted.
      wake_.wait_until(lock, stop, due, [&] { return pending_.begin()->first.first < due; });
      continue;
    }
    auto action = std::move(pending_.begin()->second);
    pending_.erase(pending_.begin());
    running_ = true;
    // Released so that the action can take other locks or call Post, which needs this mutex.
    lock.unlock();
    action();
    lock.lock();
    running_ = false;
  }
}

}  // namespace vardex::kbsim
