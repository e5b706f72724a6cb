// Connecting to the keyboard without the tray utility's windows, and the reads every program
// makes once connected: who the keyboard is and what its device block says.
#pragma once

#include <cstdint>
#include <vector>

#include "device/active_profile.h"
#include "device/connection_reads.h"
#include "device/device_link.h"
#include "device/result_codes.h"

namespace vardex::session {

enum class ConnectResult {
  Connected,
  CannotScan,    // the HID interfaces of the system could not be listed
  NoKeyboard,    // no supported keyboard is present (or its interface cannot be opened)
  KeyboardLeft,  // the keyboard was found but went away during the connection reads
};

// Finds the keyboard's command interface, opens it and makes the reads every program makes at
// connection (model sizes, default key map, device block); reads tells which of them answered.
ConnectResult ConnectKeyboard(device::DeviceLink& link, device::ConnectionReads* reads = nullptr);

// The keyboard's active on-board profile read afresh from its device block (the cached value is
// dropped first); -1 when the block cannot be read.
int ReadActiveProfile(device::DeviceLink& link, device::ActiveProfile& activeProfile);

struct KeyboardInfo {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  int keys = 0;
  int activeProfile = 0;
  uint32_t macroCapacity = 0;  // bytes
  std::vector<int> effects;    // the non-zero effect slots in order
};

// The keyboard's identity and its decoded device block. The result code of the device block
// read; info is filled only on DeviceResult::Ok.
device::DeviceResult ReadKeyboardInfo(device::DeviceLink& link, KeyboardInfo& info);

}  // namespace vardex::session
