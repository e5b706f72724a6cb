// The state the device link shares between the command protocol, the monitor and the rest of the
// program: the command channel, the device-present flag, the command lock and the model sizes.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "device/hid_device.h"
#include "device/initial_default_key_map.h"
#include "device/keyboard_hold.h"
#include "device/reply_echo.h"
#include "platform/hid/hid_backend.h"

namespace vardex::device {

inline constexpr int kMaxProfiles = 3;

struct KeyboardModel {
  uint16_t vendorId;
  uint16_t productId;
  int keyCount;
  int imageLength;  // also the profile stride of the key map area
};

inline constexpr KeyboardModel kModel126{0x0C45, 0x5004, 126, 378};
inline constexpr KeyboardModel kModel128{0x320F, 0x5000, 128, 512};

class DeviceLink {
 public:
  explicit DeviceLink(std::shared_ptr<platform::HidBackend> backend);

  HidDevice& CommandChannel() { return commandChannel_; }
  platform::HidBackend& Backend() { return *backend_; }
  const std::shared_ptr<platform::HidBackend>& SharedBackend() const { return backend_; }

  // Sets key count, image length and profile stride for the model with these ids.
  void SetModel(uint16_t vendorId, uint16_t productId);

  // The keyboard's own default key map, refreshed at every connection; the initial image until
  // one was read. Any thread may read it while the monitor replaces it.
  DefaultKeyMapImage DefaultKeyMap() const;
  // Installs an image read from the connected keyboard: DefaultKeyMapRead() becomes true.
  void SetDefaultKeyMap(const DefaultKeyMapImage& image);
  // True when the image was read from the keyboard of the present connection. Key maps built
  // without it turn every key past the initial image's 64 entries into a disabled key, so no key
  // map may be written while it is false.
  bool DefaultKeyMapRead() const;
  // A connection begins or ends: the image stays, but it no longer counts as read from the
  // keyboard.
  void ForgetDefaultKeyMapRead();

  // Bytes of macro memory of the connected keyboard (device block byte 11 x 128); 0 until its
  // device block was read.
  uint32_t MacroCapacity() const { return macroCapacity_.load(); }
  void SetMacroCapacity(uint32_t bytes) { macroCapacity_.store(bytes); }

  // True while the command channel is open on a supported keyboard.
  std::atomic<bool> present{false};
  // Held across one exchange: the writes of a request and the reads of its reply, over all its
  // attempts (never across a chunked transfer), so that the threads of this program never
  // interleave their exchanges. The device's exchange lock keeps other programs out meanwhile
  // (across a whole read-change-write while a KeyboardHold lives). Taken before holdState's
  // own mutex when both are needed.
  std::mutex commandLock;
  // Which input reports answer which requests, per model. Guarded by commandLock.
  ReplyEcho replyEcho;
  // Who in this process holds the keyboard across a read-change-write (KeyboardHold).
  HoldState holdState;
  std::atomic<int> keyCount{kModel126.keyCount};
  std::atomic<int> imageLength{kModel126.imageLength};
  std::atomic<int> profileStride{kModel126.imageLength};
  std::atomic<uint16_t> vendorId{0};
  std::atomic<uint16_t> productId{0};
  // Profile index that addresses lighting-record and key-colour writes, 0..2.
  std::atomic<int> currentProfileIndex{0};

  // Transfer time-outs in milliseconds.
  int writeTimeoutMs = 1000;
  int readTimeoutMs = 300;
  int attempts = 4;
  // Wait for the device's exchange lock, for one exchange (exchangeLockWaitMs) and for a hold
  // (holdWaitMs). Another program keeps it for a whole read-change-write (a key map change, a
  // restore, an Apply of many macros), and waiters get it in turn, so the waits are long; an
  // exchange that cannot get it in time fails with DeviceResult::Busy.
  int exchangeLockWaitMs = 120000;
  int holdWaitMs = 120000;

 private:
  std::shared_ptr<platform::HidBackend> backend_;
  HidDevice commandChannel_;
  std::atomic<uint32_t> macroCapacity_{0};
  mutable std::mutex defaultKeyMapMutex_;
  DefaultKeyMapImage defaultKeyMap_ = InitialDefaultKeyMapImage();
  bool defaultKeyMapRead_ = false;  // guarded by defaultKeyMapMutex_
};

}  // namespace vardex::device
