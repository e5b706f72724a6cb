/*
 * Moves whole configurations between the keyboard, a host model and profile files without a
 * window. The backups, the restore and the defaults begin by refusing a link whose default key map
 * was not read; those that talk to the keyboard then take a hold that lasts until they return, and
 * read the active profile under it. Restore and defaults fill a host model local to the call, save
 * the cache and send the model through a writer with a journal attached. The writer's last result
 * decides which failure is reported.
 */
#include "session/profile_transfers.h"

#include "device/keyboard_hold.h"
#include "device/result_codes.h"
#include "devicemodel/device_block.h"
#include "devicemodel/keyboard_writer.h"
#include "devicemodel/lighting_io.h"
#include "hostmodel/host_model.h"
#include "persistence/profile_file.h"
#include "persistence/user_data_folder.h"
#include "session/headless_key_buttons.h"
#include "session/interrupted_write.h"
#include "session/profile_device.h"

namespace vardex::session {

namespace {

// Whether a failed write of the configuration may still have reached the keyboard: no reply came
// (or the write timed out), as opposed to the keyboard refusing it.
bool Unconfirmed(device::DeviceResult result) {
  return result == device::DeviceResult::NoDevice || result == device::DeviceResult::WriteFailed;
}

}  // namespace

BackupResult BackupKeyboard(device::DeviceLink& link, device::ActiveProfile& activeProfile,
                            const LanguageSession& languages, const std::filesystem::path& file) {
  // Key maps parsed against any other image than the keyboard's own default key map come out
  // wrong without any sign of it.
  if (!link.DefaultKeyMapRead()) return BackupResult::NoDefaultKeyMap;
  // Has to stay in scope to the end of the function: its lifetime spans the profile read and the
  // key map reads, so that another program cannot come between them.
  const device::KeyboardHold hold(link);
  if (!hold) return hold.Busy() ? BackupResult::Busy : BackupResult::Failed;
  // Read afresh because ReadProfileFromDevice goes by activeProfile and gives up when it is
  // unknown.
  if (devicemodel::ReadCurrentProfile(link, activeProfile) < 0)
    return BackupResult::NoActiveProfile;
  if (BuildProfileFileFromDevice(link, activeProfile, languages.Texts(), file) != 1) {
    return BackupResult::Failed;
  }
  return BackupResult::Written;
}

BackupResult BackupHostModel(const device::DeviceLink& link, hostmodel::HostModel& model,
                             const std::filesystem::path& file) {
  if (!link.DefaultKeyMapRead()) return BackupResult::NoDefaultKeyMap;
  return persistence::SaveProfileFile(model, file) == 1 ? BackupResult::Written
                                                        : BackupResult::Failed;
}

std::filesystem::path RestoreCachePath(const LanguageSession& languages) {
  return persistence::ProfileCachePath(languages.Paths().userDataFolder);
}

RestoreResult RestoreProfileFile(device::DeviceLink& link, device::ActiveProfile& activeProfile,
                                 const std::filesystem::path& file,
                                 const LanguageSession& languages,
                                 hostmodel::MessagePort& messages) {
  if (!link.DefaultKeyMapRead()) return RestoreResult::NoDefaultKeyMap;
  const device::KeyboardHold hold(link);
  if (!hold) return hold.Busy() ? RestoreResult::Busy : RestoreResult::NotTaken;
  // The result does not stop the restore here, unlike in BackupKeyboard: the key maps of all three
  // profiles are sent, whichever one is active.
  devicemodel::ReadCurrentProfile(link, activeProfile);
  hostmodel::HostModel model;
  // The file is loaded and the cache saved before the first write to the keyboard, so a failure in
  // either leaves the keyboard's configuration as it was.
  if (persistence::LoadProfileFile(model, file) != 1) return RestoreResult::FileIncomplete;
  persistence::EnsureUserDataFolder(languages.Paths());
  // Unlike an Apply, a restore creates the cache when the tray utility has not made one yet.
  if (persistence::SaveProfileFile(model, RestoreCachePath(languages)) != 1) {
    return RestoreResult::CacheNotSaved;
  }
  devicemodel::DeviceKeyboardWriter writer(link, activeProfile, messages, model.macroDeletedInUse);
  WriteJournalFile journal(languages.Paths().userDataFolder);
  // The writer is given only the journal's address, so the journal must live until the last write
  // through it.
  writer.SetPendingWritePort(&journal);
  return SendRestoredModel(model, writer);
}

RestoreResult SendRestoredModel(hostmodel::HostModel& model,
                                devicemodel::DeviceKeyboardWriter& writer) {
  if (!hostmodel::TakeDeviceSnapshot(model, writer, true)) {
    // Busy is told apart first, since nothing was written then; of the other codes, WriteFailed
    // for example gives Unconfirmed, while a refusal by the keyboard gives NotTaken.
    if (writer.LastResult() == device::DeviceResult::Busy) return RestoreResult::Busy;
    return Unconfirmed(writer.LastResult()) ? RestoreResult::Unconfirmed : RestoreResult::NotTaken;
  }
  // Looked at only after the snapshot went through: the data have been written by then, so a
  // failed close gets its own result instead of NotTaken.
  if (writer.EndConfigResult() != device::DeviceResult::Ok) return RestoreResult::NotClosed;
  return RestoreResult::Restored;
}

DefaultsResult RestoreDefaults(device::DeviceLink& link, device::ActiveProfile& activeProfile,
                               std::optional<int> profile, bool withLighting,
                               const LanguageSession& languages, hostmodel::MessagePort& messages) {
  DefaultsResult result;
  if (!link.DefaultKeyMapRead()) {
    result.step = DefaultsResult::NoDefaultKeyMap;
    return result;
  }
  const device::KeyboardHold hold(link);
  if (!hold) {
    result.step = hold.Busy() ? DefaultsResult::Busy : DefaultsResult::ReadFailed;
    return result;
  }
  const int active = devicemodel::ReadCurrentProfile(link, activeProfile);
  // A requested profile wins over the active one: with 2 requested and -1 read, the result is 2;
  // with none requested, -1 ends in NoProfile.
  result.profile = profile.value_or(active);
  if (result.profile < 0 || result.profile > 2) {
    result.step = DefaultsResult::NoProfile;
    return result;
  }
  // Has to precede ReadProfileFromDevice, which refuses an unknown current profile; a requested
  // profile thus works even when the keyboard did not report its active one.
  activeProfile.Set(result.profile);  // the profile Apply writes
  link.currentProfileIndex = result.profile;

  hostmodel::HostModel model;
  // All profiles and macros are read although one profile is reset, because the cache is saved and
  // the macros are sent from this same model.
  auto fromKeyboard = ReadProfileFromDevice(link, activeProfile, languages.Texts());
  if (!fromKeyboard) {
    result.step = DefaultsResult::ReadFailed;
    return result;
  }
  model.table = std::move(fromKeyboard->table);
  model.macros.Install(std::move(fromKeyboard->macros));

  HeadlessKeyButtons buttons;
  hostmodel::ResetVisibleKeys(model, buttons, languages.Texts(), result.profile);
  // The lighting goes first, so LightingFailed returns before the cache or a key map is written.
  if (withLighting) {
    result.lightingResult = devicemodel::WriteDefaultLighting(link);
    if (result.lightingResult != device::DeviceResult::Ok) {
      result.step = DefaultsResult::LightingFailed;
      return result;
    }
  }
  persistence::EnsureUserDataFolder(languages.Paths());
  persistence::SaveProfileCache(model, languages.Paths().userDataFolder);
  devicemodel::DeviceKeyboardWriter writer(link, activeProfile, messages, model.macroDeletedInUse);
  WriteJournalFile journal(languages.Paths().userDataFolder);
  writer.SetPendingWritePort(&journal);
  // The false limits the key maps to the profile set above. On success step keeps its initial
  // value, Reset.
  if (!hostmodel::TakeDeviceSnapshot(model, writer, false)) {
    result.step = writer.LastResult() == device::DeviceResult::Busy ? DefaultsResult::Busy
                  : Unconfirmed(writer.LastResult())                ? DefaultsResult::Unconfirmed
                                                                    : DefaultsResult::NotTaken;
  }
  return result;
}

}  // namespace vardex::session
