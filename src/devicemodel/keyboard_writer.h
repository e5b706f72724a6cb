// The keyboard writer: turns a device snapshot of the host model into the keyboard's macro area
// and key maps. One write is: macro image (refused with "EXTRA_MACRO_TOO_LONG" when it does not
// fit the keyboard's macro memory, before anything is sent), BeginConfig, WriteMacroArea,
// WriteKeyMap of the current profile (of all three after a macro in use was deleted, or when the
// caller asks), EndConfig, then "EXTRA_PROFILE_SPACE_TIGHT" when the names had to be left out.
#pragma once

#include <atomic>
#include <cstdint>

#include "device/active_profile.h"
#include "device/device_link.h"
#include "device/result_codes.h"
#include "devicemodel/pending_write.h"
#include "hostmodel/device_snapshot.h"
#include "hostmodel/message_port.h"

namespace vardex::devicemodel {

class DeviceKeyboardWriter final : public hostmodel::KeyboardWriter {
 public:
  // macroDeletedInUse is the host model's flag: read to widen the write to all profiles and
  // cleared once every key map of a write went through.
  DeviceKeyboardWriter(device::DeviceLink& link, device::ActiveProfile& activeProfile,
                       hostmodel::MessagePort& messages, bool& macroDeletedInUse);

  // 1 when the macro area and every key map were written. Otherwise the first failing result:
  // DeviceResult::MacroImageTooLarge (nothing sent), DeviceResult::ProfileOutOfRange when only the
  // current profile is to be written and the keyboard's active profile is unknown (nothing sent),
  // or the code of the failing transfer (the group is closed with EndConfig and the rest not sent),
  // or DeviceResult::Busy when another program kept the keyboard (nothing sent). The keyboard is
  // held (device/keyboard_hold.h) from the read of its active profile to the closing EndConfig.
  device::DeviceResult WriteConfiguration(const hostmodel::DeviceSnapshot& snapshot,
                                          bool allProfiles) override;
  // The result of the last WriteConfiguration; DeviceResult::WriteFailed before the first.
  device::DeviceResult LastResult() const { return lastResult_; }

  // Where each write leaves word of its parts before the first frame and of its end (null:
  // nowhere). While an earlier write is still pending there, a write of one profile's key map
  // writes all three, so that the newer write replaces the older one whole.
  void SetPendingWritePort(PendingWritePort* port) { pending_ = port; }

  // The result of the last write's closing EndConfig (not part of WriteConfiguration's result:
  // its callers ignore bracket results); DeviceResult::NoDevice before any EndConfig was sent.
  device::DeviceResult EndConfigResult() const { return endConfigResult_; }

 private:
  device::DeviceResult Write(const hostmodel::DeviceSnapshot& snapshot, bool allProfiles);
  device::DeviceResult SendParts(const PendingWrite& parts);
  bool OwesOtherProfiles(int firstProfile, int lastProfile) const;

  device::DeviceLink& link_;
  device::ActiveProfile& activeProfile_;
  hostmodel::MessagePort& messages_;
  bool& macroDeletedInUse_;
  PendingWritePort* pending_ = nullptr;
  device::DeviceResult endConfigResult_ = device::DeviceResult::NoDevice;
  device::DeviceResult lastResult_ = device::DeviceResult::WriteFailed;
};

}  // namespace vardex::devicemodel
