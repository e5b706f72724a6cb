// The one thread that talks to the keyboard for the tray utility: every transfer (connection
// reads, Apply, read-back, profile switch, defaults, restore, lighting and per-key writes) is a
// job queued here and run in order, one at a time. A job never waits for the thread that queued
// it; it hands its results back by posting them (OwnerThread).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vardex::session {

class DeviceWorker {
 public:
  using Job = std::function<void()>;

  // The thread starts at once and sleeps until a job comes.
  DeviceWorker();
  ~DeviceWorker();
  DeviceWorker(const DeviceWorker&) = delete;
  DeviceWorker& operator=(const DeviceWorker&) = delete;

  // Queues job behind the others. False (and the job is dropped) once Stop was called.
  bool Queue(Job job);
  // Drops the jobs that have not started, lets the running one end and ends the thread.
  void Stop();
  // Jobs queued or running.
  size_t Pending() const;

 private:
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool running_ = false;  // a job is running now
  bool stopping_ = false;
  std::thread thread_;
};

// The thread a session lives on (the tray utility's user-interface thread). Post runs a call
// there later, in posting order, and never waits; calls posted after the owner is gone are
// dropped.
class OwnerThread {
 public:
  virtual ~OwnerThread() = default;
  virtual void Post(std::function<void()> call) = 0;
};

}  // namespace vardex::session
