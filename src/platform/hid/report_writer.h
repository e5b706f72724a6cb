// A hidraw write() returns only when the transfer has ended (the kernel allows itself 5 s), so a
// shorter time-out needs the write off the caller's thread. The writer owns one thread that
// writes copies of the reports in order; a caller waits for its own report until its deadline.
// A report already handed to write() then finishes (or fails) alone, and later reports queue
// behind it; a report still waiting in the queue is withdrawn, so a retry never goes out twice.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/hid/hid_backend.h"
#include "platform/os/deadline.h"

namespace vardex::platform {

class ReportWriter {
 public:
  // fd and cancelFd stay owned by the caller and must outlive the writer. Once cancelFd is
  // readable the report being written is abandoned (where the transport allows it).
  ReportWriter(int fd, int cancelFd);
  ~ReportWriter();  // stops and joins; a write blocked in the kernel is waited for
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  // Copies report and waits until it is written, the deadline passes or stop() is called.
  HidTransferResult Write(std::span<const uint8_t> report, const os::Deadline& deadline);
  // Wakes every waiting caller and ends the thread; queued reports are dropped.
  void Stop();
  // A write saw the device go.
  bool Removed() const { return removed_; }

 private:
  struct Job {
    std::vector<uint8_t> data;
    bool started = false;  // handed to write(); can no longer be withdrawn
    bool done = false;
    HidTransferResult result;
  };
  void Run();
  HidTransferResult WriteNow(const std::vector<uint8_t>& data);

  const int fd_;
  const int cancelFd_;
  const bool isSocket_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<Job>> queue_;  // front is being written
  bool stopping_ = false;
  std::atomic<bool> removed_{false};
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace vardex::platform
