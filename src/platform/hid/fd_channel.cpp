/*
 * Turns a pollable descriptor into a HID channel. Read waits for input or cancel, lets Receive
 * fetch one report, and goes round again when that report was not for this collection. Write only
 * checks the channel's state and passes the report to the transport's TransportWrite. Cancelling
 * is permanent, and after it reads, writes and new exchange locks are refused.
 */
#include "platform/hid/fd_channel.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/os/file_lock.h"
#include "platform/os/poll_wait.h"

namespace vardex::platform {
namespace {

// hidraw never hands out more than HID_MAX_BUFFER_SIZE bytes per report.
constexpr size_t kMaxTransportReport = 4096;

// Polls with a zero time-out, so it only samples the state and never waits.
bool PeerHungUp(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

// setup_ is declared before inbox_ and so is already filled when the buffer size is taken from it.
FdHidChannel::FdHidChannel(ChannelSetup setup)
    : setup_(std::move(setup)),
      inbox_(1 +
             std::max<size_t>(kMaxTransportReport,
                              setup_.collection.Caps(hid::ReportKind::Input).reportByteLength)) {}

HidTransferResult FdHidChannel::Write(std::span<const uint8_t> report, int timeoutMs) {
  if (!Usable() || !setup_.access.write || report.empty()) return {};
  return TransportWrite(report, os::Deadline::AfterMs(timeoutMs));
}

HidTransferResult FdHidChannel::Read(std::span<uint8_t> buffer, int timeoutMs) {
  if (!Usable() || !setup_.access.read) return {};
  // The deadline is fixed once, so a stream of skipped reports cannot stretch the caller's
  // time-out.
  const os::Deadline deadline = os::Deadline::AfterMs(timeoutMs);
  for (;;) {
    switch (os::WaitForFd(Fd(), POLLIN, CancelFd(), deadline)) {
      case os::WaitResult::Ready: break;
      case os::WaitResult::HungUp: MarkRemoved(); return {};
      default:  // time-out, cancel, poll failure
        return {};
    }
    size_t copied = 0;
    switch (Receive(buffer, copied)) {
      case Received::Report: return {true, copied};
      case Received::Skipped:
      case Received::NoData: continue;
      case Received::Gone: MarkRemoved(); return {};
      case Received::Failed: return {};
    }
  }
}

FdHidChannel::Received FdHidChannel::Receive(std::span<uint8_t> buffer, size_t& copied) {
  const ssize_t got = ::read(Fd(), inbox_.data() + 1, inbox_.size() - 1);
  if (got < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return Received::NoData;
    return IsRemovalError(errno) ? Received::Gone : Received::Failed;
  }
  // A zero-length read is ambiguous: it is either an empty report or the end of the connection,
  // and only the hang-up state tells them apart.
  if (got == 0) return PeerHungUp(Fd()) ? Received::Gone : Received::Skipped;
  std::span<const uint8_t> report(inbox_.data() + 1, static_cast<size_t>(got));
  if (setup_.numbered) {
    // Reports of the interface's other collections arrive on the same node.
    if (!hid::HasReport(setup_.collection, hid::ReportKind::Input, report[0])) {
      return Received::Skipped;
    }
  } else {
    // The transport delivers unnumbered reports without an id byte; the layout has one.
    inbox_[0] = 0;
    // A 64-byte unnumbered report sits at inbox_[1] to inbox_[64]; with the 0 in front the caller
    // gets 65 bytes without a second copy.
    report = std::span<const uint8_t>(inbox_.data(), report.size() + 1);
  }
  copied = std::min(report.size(), buffer.size());
  if (copied > 0) std::memcpy(buffer.data(), report.data(), copied);
  return Received::Report;
}

bool FdHidChannel::LockExchange(int timeoutMs) {
  if (!Usable()) return false;
  return os::LockExclusiveInTurn(ExchangeLockFd(), os::Deadline::AfterMs(timeoutMs), CancelFd());
}

// Does not ask Usable(), so a lock taken before a cancel can still be released after it.
void FdHidChannel::UnlockExchange() { os::Unlock(ExchangeLockFd()); }

void FdHidChannel::Cancel() {
  // The exchange lets one caller through, so OnCancel runs once even when a destructor cancels
  // again. The flag is set before the event, so a woken thread already finds the channel unusable.
  if (cancelled_.exchange(true)) return;
  cancelEvent_.Signal();
  OnCancel();
}

}  // namespace vardex::platform
