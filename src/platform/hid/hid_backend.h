// The operating system's HID stack as the device layer sees it: a list of interface paths, and
// channels opened on one top-level collection of an interface.
//
// Report layout on every channel, whatever the backend: byte 0 is the report id, 0 when the
// interface does not number its reports, followed by the report's data. Backends add or strip
// that byte as their transport needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/os/folder_watch.h"

namespace vardex::platform {

struct HidAccess {
  bool read = false;
  bool write = false;
  // true: other openers may only read; false: others may read and write.
  bool exclusive = false;
};

struct HidAttributes {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t versionNumber = 0;
};

struct HidTransferResult {
  bool ok = false;
  size_t transferred = 0;
};

// An open handle on one top-level collection of one HID interface. A channel may be used by two
// threads at once: one transferring, another cancelling. Writes and reads are each serialised
// by the caller (the command lock); the channel itself does not queue concurrent reads.
class HidChannel {
 public:
  virtual ~HidChannel() = default;

  virtual const HidAttributes& Attributes() const = 0;
  // The whole report descriptor of the interface the collection belongs to.
  virtual std::span<const uint8_t> ReportDescriptor() const = 0;
  // 1-based index of the opened top-level collection within the descriptor.
  virtual int Collection() const = 0;

  // Writes one output report. Returns once the report was handed to the device or after
  // timeoutMs. The caller's bytes are copied before the call returns and never touched after.
  virtual HidTransferResult Write(std::span<const uint8_t> report, int timeoutMs) = 0;
  // Reads one input report of this collection into buffer (reports of other collections of the
  // same interface are skipped). timeoutMs < 0 waits for ever. A report longer than the buffer
  // is cut to it.
  virtual HidTransferResult Read(std::span<uint8_t> buffer, int timeoutMs) = 0;
  // Makes a pending transfer, and every later one, fail at once. Callable from any thread.
  virtual void Cancel() = 0;
  // The device behind the channel has gone (read/write saw removal).
  virtual bool Removed() const = 0;
  // A descriptor that poll() with no requested events reports with POLLHUP or POLLERR once the
  // device behind the channel has gone (and never before), so that a watcher can sleep until
  // then instead of asking again and again. Owned by the channel and valid while it lives; -1
  // when the transport has none.
  virtual int HangupFd() const { return -1; }

  // The exchange lock of the device behind the channel: an inter-process lock that every program
  // takes around one request and the read of its reply, so that exchanges of different programs
  // (or of different channels) on one device never interleave. Waits at most timeoutMs (< 0: for
  // ever) and gives up at once when the channel is cancelled; false when not taken. Only a
  // channel that can transfer has one; a transport without such a lock always succeeds.
  virtual bool LockExchange(int timeoutMs) {
    (void)timeoutMs;
    return true;
  }
  virtual void UnlockExchange() {}
};

class HidBackend {
 public:
  virtual ~HidBackend() = default;

  // One opaque path per top-level collection of every HID interface present. A path carries
  // "vid_xxxx", "pid_xxxx", "&mi_xx" (when the interface number is known) and "&colxx" (when the
  // interface has more than one top-level collection), in lower-case hexadecimal.
  // nullopt when the system's list cannot be read at all.
  virtual std::optional<std::vector<std::string>> Enumerate() = 0;

  // Opens the collection named by path. An access without read and write only checks that the
  // interface still exists (the returned channel cannot transfer). nullptr on failure, including a
  // descriptor that cannot be parsed.
  virtual std::unique_ptr<HidChannel> Open(const std::string& path, HidAccess access) = 0;

  // Whether the interface named by path is still there, as cheaply as the transport allows: the
  // device monitor asks up to ten times a second while the keyboard is present. The default opens
  // it without access.
  virtual bool IsPresent(const std::string& path) { return Open(path, HidAccess{}) != nullptr; }

  // A watch whose descriptor becomes readable when interfaces may have come, gone or become
  // openable, so that a watcher sleeps until then; null when the transport has no such event
  // (the watcher then looks at intervals).
  virtual std::unique_ptr<os::FolderWatch> WatchChanges() { return nullptr; }

  // True when the interface named by path is there but this user may not open it with access
  // (permission denied: on hidraw, no udev rule gives the seat's user the node). A transport
  // without permissions answers false.
  virtual bool AccessDenied(const std::string& path, HidAccess access) {
    (void)path;
    (void)access;
    return false;
  }
};

// The virtual HID bus when VARDEX_VHID_DIR is set and not empty, else Linux hidraw.
std::unique_ptr<HidBackend> MakeSystemHidBackend();

}  // namespace vardex::platform
