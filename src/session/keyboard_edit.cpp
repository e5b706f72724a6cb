/*
 * Reads the keyboard's profiles and macros into a private host model and later writes that model
 * back. Open() has to return Ready before the caller edits Model() and calls Write(). It takes the
 * hold on the keyboard and points both the shared active profile and the link at the edited
 * profile, which the writer then relies on. Write() works from that state and reports the step
 * that stopped it.
 */
#include "session/keyboard_edit.h"

#include "session/result_keeping_writer.h"

#include "device/command_protocol.h"
#include "device/result_codes.h"
#include "devicemodel/device_block.h"
#include "devicemodel/keyboard_writer.h"
#include "persistence/profile_file.h"
#include "session/interrupted_write.h"
#include "session/profile_device.h"

namespace vardex::session {

KeyboardEdit::KeyboardEdit(device::DeviceLink& link, device::ActiveProfile& activeProfile,
                           const LanguageSession& languages)
    : link_(link), activeProfile_(activeProfile), languages_(languages) {}

KeyboardEdit::Opened KeyboardEdit::Open(std::optional<int> profile) {
  if (!link_.DefaultKeyMapRead()) return Opened::NoDefaultKeyMap;
  hold_.emplace(link_);
  if (!hold_->Taken()) return hold_->Busy() ? Opened::Busy : Opened::ReadFailed;
  const int active = devicemodel::ReadCurrentProfile(link_, activeProfile_);
  // The active profile is only the fallback: with 1 requested and a failed read giving -1, the
  // edit goes on with 1; with nothing requested, -1 ends in NoProfile below.
  profile_ = profile.value_or(active);
  if (profile_ < 0 || profile_ >= device::kMaxProfiles) return Opened::NoProfile;
  // The writer writes the key map of activeProfile.Get(): the edited profile, as the defaults of
  // the command line do.
  activeProfile_.Set(profile_);
  link_.currentProfileIndex = profile_;
  auto fromKeyboard = ReadProfileFromDevice(link_, activeProfile_, languages_.Texts());
  if (!fromKeyboard) return Opened::ReadFailed;
  model_.table = std::move(fromKeyboard->table);
  model_.macros.Install(std::move(fromKeyboard->macros));
  return Opened::Ready;
}

KeyboardEdit::WriteOutcome KeyboardEdit::Write(hostmodel::MessagePort& messages) {
  WriteOutcome outcome;
  const uint32_t capacity = link_.MacroCapacity();
  // A trial build, wanted only for whether it succeeds; it comes before the cache is saved, so
  // macros that don't fit leave cache and keyboard alone.
  if (!devicemodel::BuildMacroImage(model_.macros.Records(), capacity)) {
    outcome.step = Written::MacroAreaFull;
    outcome.needed = devicemodel::ComputeMacroImageSizes(model_.macros.Records());
    outcome.capacity = capacity;
    return outcome;
  }
  persistence::SaveProfileCache(model_, languages_.Paths().userDataFolder);
  devicemodel::DeviceKeyboardWriter device(link_, activeProfile_, messages,
                                           model_.macroDeletedInUse);
  WriteJournalFile journal(languages_.Paths().userDataFolder);
  device.SetPendingWritePort(&journal);
  // TakeDeviceSnapshot answers only yes or no, so the code behind a no is fetched from this
  // wrapper.
  ResultKeepingWriter writer(device);
  if (!hostmodel::TakeDeviceSnapshot(model_, writer, false)) {
    outcome.step = Written::NotTaken;
    outcome.result = writer.Result();
  } else if (device.EndConfigResult() != device::DeviceResult::Ok) {
    outcome.step = Written::NotClosed;
    outcome.result = device.EndConfigResult();
  }
  return outcome;
}

}  // namespace vardex::session
