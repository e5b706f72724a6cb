#include "devicemodel/keyboard_writer.h"

#include "device/command_protocol.h"
#include "device/keyboard_hold.h"
#include "device/result_codes.h"
#include "devicemodel/device_block.h"
#include "devicemodel/key_map_image.h"
#include "devicemodel/macro_image.h"

namespace vardex::devicemodel {

DeviceKeyboardWriter::DeviceKeyboardWriter(device::DeviceLink& link,
                                           device::ActiveProfile& activeProfile,
                                           hostmodel::MessagePort& messages,
                                           bool& macroDeletedInUse)
    : link_(link),
      activeProfile_(activeProfile),
      messages_(messages),
      macroDeletedInUse_(macroDeletedInUse) {}

device::DeviceResult DeviceKeyboardWriter::WriteConfiguration(
    const hostmodel::DeviceSnapshot& snapshot, bool allProfiles) {
  lastResult_ = Write(snapshot, allProfiles);
  return lastResult_;
}

device::DeviceResult DeviceKeyboardWriter::Write(const hostmodel::DeviceSnapshot& snapshot,
                                                 bool allProfiles) {
  if (!snapshot.table) return device::DeviceResult::WriteFailed;
  const auto image = BuildMacroImage(snapshot.macros, link_.MacroCapacity());
  if (!image) {
    messages_.ShowMessage(kMacroTooLongText, hostmodel::MessageStyle::Topmost);
    return device::DeviceResult::MacroImageTooLarge;
  }
  const device::KeyboardHold hold(link_);
  if (!hold) return hold.Busy() ? device::DeviceResult::Busy : device::DeviceResult::NoDevice;
  int firstProfile = 0;
  int lastProfile = device::kMaxProfiles - 1;
  if (!allProfiles && !macroDeletedInUse_) {
    const int current = ReadCurrentProfile(link_, activeProfile_);
    if (current < 0 || current >= device::kMaxProfiles)
      return device::DeviceResult::ProfileOutOfRange;
    firstProfile = lastProfile = current;
  }
  device::BeginConfig(link_);
  device::DeviceResult result = device::WriteMacroArea(link_, image->bytes);
  if (result == device::DeviceResult::Ok)
    result = WriteKeyMaps(snapshot, firstProfile, lastProfile);
  endConfigResult_ = device::EndConfig(link_);
  if (result != device::DeviceResult::Ok) return result;
  // Only a complete write lets the other profiles' key maps forget the deleted macro.
  macroDeletedInUse_ = false;
  if (!image->namesIncluded) {
    messages_.ShowMessage(kProfileSpaceTightText, hostmodel::MessageStyle::Topmost);
  }
  return device::DeviceResult::Ok;
}

device::DeviceResult DeviceKeyboardWriter::WriteKeyMaps(const hostmodel::DeviceSnapshot& snapshot,
                                                        int firstProfile, int lastProfile) {
  const KeyMapLayout layout = LayoutOf(link_);
  for (int p = firstProfile; p <= lastProfile; ++p) {
    const KeyMapImage keyMap =
        BuildKeyMapImage(*snapshot.table, snapshot.macros, p, link_.DefaultKeyMap(), layout);
    const device::DeviceResult result =
        device::WriteKeyMap(link_, keyMap.Bytes(), static_cast<uint32_t>(p));
    if (result != device::DeviceResult::Ok) return result;
  }
  return device::DeviceResult::Ok;
}

}  // namespace vardex::devicemodel
