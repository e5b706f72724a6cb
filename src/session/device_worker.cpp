/*
 * Runs queued jobs one at a time, in order, on its own thread. Queue and Stop change the shared
 * state under mutex_ and wake Run, which releases the lock while a job runs, so a job may itself
 * call Queue.
 */
#include "session/device_worker.h"

namespace vardex::session {

DeviceWorker::DeviceWorker() : thread_([this] { Run(); }) {}

DeviceWorker::~DeviceWorker() { Stop(); }

bool DeviceWorker::Queue(Job job) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (stopping_) return false;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void DeviceWorker::Stop() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    stopping_ = true;
    // Drops jobs not yet started; one already running is finished.
    jobs_.clear();
  }
  wake_.notify_one();
  // A job that calls Stop is on this thread, which cannot join itself.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

size_t DeviceWorker::Pending() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return jobs_.size() + (running_ ? 1 : 0);
}

void DeviceWorker::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping with nothing left
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    running_ = true;
    lock.unlock();
    job();
    job = nullptr;  // what the job captured goes on this thread, before the next one
    lock.lock();
    running_ = false;
  }
}

}  // namespace vardex::session
