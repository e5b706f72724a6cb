// The part of a HID channel that every descriptor-based transport shares: reading input reports
// with poll() against a time-out and a sticky cancel event, bringing them into the channel's
// report layout, and dropping reports of other collections. A transport adds how it writes.
#pragma once

#include <atomic>
#include <vector>

#include "platform/hid/channel_setup.h"
#include "platform/hid/hid_backend.h"
#include "platform/os/deadline.h"
#include "platform/os/event_fd.h"

namespace vardex::platform {

class FdHidChannel : public HidChannel {
 public:
  explicit FdHidChannel(ChannelSetup setup);

  const HidAttributes& Attributes() const final { return setup_.attributes; }
  std::span<const uint8_t> ReportDescriptor() const final { return setup_.descriptor; }
  int Collection() const final { return setup_.collectionIndex; }

  // Checks access, cancel state and the report, then hands it to the transport.
  HidTransferResult Write(std::span<const uint8_t> report, int timeoutMs) final;
  HidTransferResult Read(std::span<uint8_t> buffer, int timeoutMs) final;
  void Cancel() final;
  bool Removed() const final { return removed_; }
  // The transport descriptor itself: a hidraw node reports POLLHUP|POLLERR once its device is
  // disconnected, a seqpacket connection POLLHUP once the device closed it. -1 for a channel
  // opened without access.
  int HangupFd() const final { return setup_.fd.Valid() ? setup_.fd.Get() : -1; }
  // flock on the exchange lock descriptor (the channel's own one unless the setup names another).
  bool LockExchange(int timeoutMs) final;
  void UnlockExchange() final;

 protected:
  // report is in the channel layout (report id first, 0 when unnumbered) and not empty.
  virtual HidTransferResult TransportWrite(std::span<const uint8_t> report,
                                           const os::Deadline& deadline) = 0;
  // Called once by cancel(), after the cancel event is signalled.
  virtual void OnCancel() {}

  int Fd() const { return setup_.fd.Get(); }
  int CancelFd() const { return cancelEvent_.Fd(); }
  bool Numbered() const { return setup_.numbered; }
  void MarkRemoved() { removed_ = true; }

 private:
  enum class Received { Report, Skipped, NoData, Gone, Failed };
  // Without a cancel event a transfer could not be woken, so it is not started at all.
  bool Usable() const { return setup_.fd.Valid() && cancelEvent_.Valid() && !cancelled_; }
  int ExchangeLockFd() const {
    return setup_.exchangeLockFd.Valid() ? setup_.exchangeLockFd.Get() : setup_.fd.Get();
  }
  Received Receive(std::span<uint8_t> buffer, size_t& copied);

  ChannelSetup setup_;
  os::StickyEvent cancelEvent_;
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> removed_{false};
  // One report as the transport delivers it, with a spare byte in front for the report id
  // that unnumbered reports lack.
  std::vector<uint8_t> inbox_;
};

}  // namespace vardex::platform
