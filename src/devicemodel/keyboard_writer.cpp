/*
 * Writes the macro area and the key maps of one or all profiles to the keyboard as one bracketed
 * configuration. Write builds the macro image, takes the keyboard hold, chooses the profiles,
 * builds their key maps and passes everything to SendParts. SendParts returns the result of the
 * writes and leaves that of EndConfig in endConfigResult_, which Write reads afterwards. When
 * pending_ is set, it is told of the parts before they are sent and of completion only after
 * EndConfig succeeds.
 */
#include "devicemodel/keyboard_writer.h"

#include "device/command_protocol.h"
#include "device/keyboard_hold.h"
#include "device/result_codes.h"
#include "devicemodel/device_block.h"
#include "devicemodel/key_map_image.h"
#include "devicemodel/macro_image.h"

namespace vardex::devicemodel {

namespace {

PendingWrite BuildParts(const device::DeviceLink& link, const hostmodel::DeviceSnapshot& snapshot,
                        std::vector<uint8_t> macroArea, int firstProfile, int lastProfile) {
  PendingWrite parts{link.vendorId.load(), link.productId.load(), std::move(macroArea), {}};
  const KeyMapLayout layout = LayoutOf(link);
  for (int p = firstProfile; p <= lastProfile; ++p) {
    const KeyMapImage keyMap =
        BuildKeyMapImage(*snapshot.table, snapshot.macros, p, link.DefaultKeyMap(), layout);
    parts.keyMaps.push_back({p, {keyMap.Bytes().begin(), keyMap.Bytes().end()}});
  }
  return parts;
}

}  // namespace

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
  // Built before the hold is taken, so a macro list that does not fit is refused before any
  // configuration command is sent.
  auto image = BuildMacroImage(snapshot.macros, link_.MacroCapacity());
  if (!image) {
    messages_.ShowMessage(kMacroTooLongText, hostmodel::MessageStyle::Topmost);
    return device::DeviceResult::MacroImageTooLarge;
  }
  const device::KeyboardHold hold(link_);
  if (!hold) return hold.Busy() ? device::DeviceResult::Busy : device::DeviceResult::NoDevice;
  int firstProfile = 0;
  int lastProfile = device::kMaxProfiles - 1;
  // A deleted macro that was in use may still be named by the other profiles' key maps, so it
  // forces all of them, 0 to 2, to be written.
  if (!allProfiles && !macroDeletedInUse_) {
    const int current = ReadCurrentProfile(link_, activeProfile_);
    if (current < 0 || current >= device::kMaxProfiles)
      return device::DeviceResult::ProfileOutOfRange;
    firstProfile = lastProfile = current;
  }
  // Profiles still owed from an earlier write widen the range: with profile 1 current and profile
  // 2 pending, 0 to 2 are written.
  if (OwesOtherProfiles(firstProfile, lastProfile)) {
    firstProfile = 0;
    lastProfile = device::kMaxProfiles - 1;
  }
  // Only the bytes are moved out of image; namesIncluded is still needed after the write.
  const PendingWrite parts =
      BuildParts(link_, snapshot, std::move(image->bytes), firstProfile, lastProfile);
  if (pending_ != nullptr) pending_->WriteStarting(parts);
  const device::DeviceResult result = SendParts(parts);
  if (result != device::DeviceResult::Ok) return result;
  if (pending_ != nullptr && endConfigResult_ == device::DeviceResult::Ok) {
    pending_->WriteCompleted();
  }
  // Only a complete write lets the other profiles' key maps forget the deleted macro.
  macroDeletedInUse_ = false;
  if (!image->namesIncluded) {
    messages_.ShowMessage(kProfileSpaceTightText, hostmodel::MessageStyle::Topmost);
  }
  return device::DeviceResult::Ok;
}

device::DeviceResult DeviceKeyboardWriter::SendParts(const PendingWrite& parts) {
  device::BeginConfig(link_);
  device::DeviceResult result = device::WriteMacroArea(link_, parts.macroArea);
  for (const PendingKeyMap& keyMap : parts.keyMaps) {
    // A failed macro area stops the loop before the first key map, whose macro entries refer to
    // macros by position.
    if (result != device::DeviceResult::Ok) break;
    result = device::WriteKeyMap(link_, keyMap.bytes, static_cast<uint32_t>(keyMap.profile));
  }
  // Sent even after a failure, so that the bracket opened by BeginConfig is closed.
  endConfigResult_ = device::EndConfig(link_);
  return result;
}

bool DeviceKeyboardWriter::OwesOtherProfiles(int firstProfile, int lastProfile) const {
  if (pending_ == nullptr) return false;
  for (const int profile : pending_->PendingKeyMapProfiles()) {
    if (profile < firstProfile || profile > lastProfile) return true;
  }
  return false;
}

}  // namespace vardex::devicemodel
