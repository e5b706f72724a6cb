// A configuration write of several parts (the macro area and one or more key maps) as the bytes
// it sends, so that a write cut short by a removal or a refused frame can be sent again whole.
// Each part replaces a whole area of the keyboard, so sending every part again, in order,
// leaves the keyboard as the interrupted write meant it, whatever part the cut came in.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "device/device_link.h"
#include "device/result_codes.h"

namespace vardex::devicemodel {

struct PendingKeyMap {
  int profile = 0;  // 0..2
  std::vector<uint8_t> bytes;
  bool operator==(const PendingKeyMap&) const = default;
};

struct PendingWrite {
  // The model the bytes were built for: key maps differ in length, and a macro area in capacity.
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  std::vector<uint8_t> macroArea;
  std::vector<PendingKeyMap> keyMaps;  // in the order written
  bool operator==(const PendingWrite&) const = default;
};

// Where the keyboard writer leaves word of a write it starts and of its end. A write that never
// reports its end stays pending: the next connection offers to send it again.
class PendingWritePort {
 public:
  virtual ~PendingWritePort() = default;
  // The profiles whose key maps an earlier interrupted write still owes the keyboard.
  virtual std::vector<int> PendingKeyMapProfiles() = 0;
  // Before the first frame of write is sent.
  virtual void WriteStarting(const PendingWrite& write) = 0;
  // Every part of the write and the closing EndConfig went through.
  virtual void WriteCompleted() = 0;
};

// Whether write was built for the connected keyboard: its ids, the key map length of the link's
// model for every key map, profiles 0..2 and a macro area within the keyboard's macro memory.
bool FitsKeyboard(const PendingWrite& write, const device::DeviceLink& link);

// Sends every part of write again, holding the keyboard from BeginConfig to EndConfig. Ok when
// every part and the EndConfig went through; Busy (nothing sent), ProfileOutOfRange (the write
// does not fit the keyboard, nothing sent), or the first failing result.
device::DeviceResult SendPendingWrite(device::DeviceLink& link, const PendingWrite& write);

}  // namespace vardex::devicemodel
