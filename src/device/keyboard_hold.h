// Holding the keyboard across a read-change-write: the device's inter-process exchange lock
// (the flock behind HidDevice::LockExchange) stays taken from the first read to the last write,
// so no other program's exchange falls between them and no program loses another's change.
//
// Within one process the lock belongs to the process: while one thread holds the keyboard, the
// exchanges of the program's other threads still run one at a time under the command lock, but
// leave the device lock alone. A second thread that wants to hold the keyboard waits until the
// first lets go. The thread that holds it may take it again (nested holds count their depth).
// A hold ends with the connection it was taken on: the holder's exchanges on a later
// connection fail, so a read-change-write never finishes on a keyboard it did not read.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "device/hid_device.h"

namespace vardex::device {

class DeviceLink;

// The hold of one link; DeviceLink owns it.
class HoldState {
 public:
  enum class ExchangeMode {
    TakeLock,     // nobody in this process holds the keyboard: the exchange takes the lock
    AlreadyHeld,  // this process holds it on the open connection: the exchange leaves it alone
    HolderLost,   // the calling thread's hold belongs to an earlier connection: fail
  };
  // Asked by an exchange under the command lock, for the open connection (its generation).
  ExchangeMode ModeFor(uint64_t generation);
  // True while some thread of this process holds the keyboard.
  bool Held() const;

 private:
  friend class KeyboardHold;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::thread::id owner_;
  int depth_ = 0;
  uint64_t generation_ = 0;                      // of the connection held on; 0 while still waiting
  std::optional<HidDevice::ExchangeLock> lock_;  // empty while a new holder still waits for it
};

// RAII: holds the keyboard of link while it lives. Waits at most link.holdWaitMs for another
// thread's or program's hold to end. Check Taken(); an untaken hold holds nothing, and the
// caller must not start its read-change-write (it would run unprotected). Not taken either
// while no keyboard is connected.
class KeyboardHold {
 public:
  explicit KeyboardHold(DeviceLink& link);
  ~KeyboardHold();
  KeyboardHold(const KeyboardHold&) = delete;
  KeyboardHold& operator=(const KeyboardHold&) = delete;

  bool Taken() const { return taken_; }
  explicit operator bool() const { return taken_; }
  // Not taken because the wait ran out (another thread or program kept the keyboard); when not
  // taken otherwise, no keyboard is connected.
  bool Busy() const { return busy_; }

 private:
  DeviceLink& link_;
  bool taken_ = false;
  bool busy_ = false;
};

}  // namespace vardex::device
