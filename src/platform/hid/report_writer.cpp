/*
 * Runs report writes on one thread so that a caller can stop waiting before the write ends. Write
 * queues a shared job and sleeps; Run takes the front job, writes it through WriteNow with the
 * mutex released, then stores the result and wakes the waiters. The mutex guards the queue,
 * stopping_ and the job's flags and result.
 */
#include "platform/hid/report_writer.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/hid/channel_setup.h"
#include "platform/os/poll_wait.h"

namespace vardex::platform {
namespace {

// A failed fstat counts as no socket, so the fd is then written with plain write().
bool IsSocket(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

ReportWriter::ReportWriter(int fd, int cancelFd)
    : fd_(fd), cancelFd_(cancelFd), isSocket_(IsSocket(fd)), thread_([this] { Run(); }) {}

ReportWriter::~ReportWriter() {
  // Must come before the join: an idle thread sleeps until stopping_ is set.
  Stop();
  thread_.join();
}

void ReportWriter::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
}

HidTransferResult ReportWriter::Write(std::span<const uint8_t> report,
                                      const os::Deadline& deadline) {
  auto job = std::make_shared<Job>();
  job->data.assign(report.begin(), report.end());
  std::unique_lock lock(mutex_);
  if (stopping_) return {};
  queue_.push_back(job);
  // The thread and the callers share one condition variable, so notify_one could wake the wrong
  // sleeper.
  changed_.notify_all();
  const auto finished = [&] { return job->done || stopping_; };
  if (deadline.Infinite()) {
    changed_.wait(lock, finished);
  } else {
    changed_.wait_until(lock, *deadline.At(), finished);
  }
  // A result that arrives together with the time-out or the stop still counts.
  if (job->done) return job->result;
  // A started job must stay at the front, because Run pops the front blindly after its write.
  if (!job->started) std::erase(queue_, job);
  // A started job keeps its own copy and finishes alone; the caller's bytes are free.
  return {};
}

void ReportWriter::Run() {
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = queue_.front();
      job->started = true;
    }
    const HidTransferResult result = WriteNow(job->data);
    {
      std::lock_guard lock(mutex_);
      job->result = result;
      job->done = true;
      queue_.pop_front();
    }
    changed_.notify_all();
  }
}

HidTransferResult ReportWriter::WriteNow(const std::vector<uint8_t>& data) {
  for (;;) {
    // hidraw always polls writable; a socket standing in for a node may be full.
    switch (os::WaitForFd(fd_, POLLOUT, cancelFd_, os::Deadline::AfterMs(-1))) {
      case os::WaitResult::Ready: break;
      case os::WaitResult::HungUp: removed_ = true; return {};
      default: return {};
    }
    // A socket gets send() so that a vanished peer fails with EPIPE instead of raising SIGPIPE.
    const ssize_t n = isSocket_ ? ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT)
                                : ::write(fd_, data.data(), data.size());
    if (n >= 0) return {true, static_cast<size_t>(n)};
    // Back to the poll, so a full socket is waited for rather than spun on.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
    if (IsRemovalError(errno)) removed_ = true;
    return {};
  }
}

}  // namespace vardex::platform
