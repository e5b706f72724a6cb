#include "session/profile_transfers.h"

#include "device/result_codes.h"
#include "devicemodel/device_block.h"
#include "devicemodel/keyboard_writer.h"
#include "devicemodel/lighting_io.h"
#include "hostmodel/host_model.h"
#include "persistence/profile_file.h"
#include "persistence/user_data_folder.h"
#include "session/headless_key_buttons.h"
#include "session/profile_device.h"

namespace vardex::session {

BackupResult BackupKeyboard(device::DeviceLink& link, device::ActiveProfile& activeProfile,
                            const LanguageSession& languages, const std::filesystem::path& file) {
  if (devicemodel::ReadCurrentProfile(link, activeProfile) < 0)
    return BackupResult::NoActiveProfile;
  if (BuildProfileFileFromDevice(link, activeProfile, languages.Texts(), file) != 1) {
    return BackupResult::Failed;
  }
  return BackupResult::Written;
}

std::filesystem::path RestoreCachePath(const LanguageSession& languages) {
  return persistence::ProfileCachePath(languages.Paths().userDataFolder);
}

RestoreResult RestoreProfileFile(device::DeviceLink& link, device::ActiveProfile& activeProfile,
                                 const std::filesystem::path& file,
                                 const LanguageSession& languages,
                                 hostmodel::MessagePort& messages) {
  if (!link.DefaultKeyMapRead()) return RestoreResult::NoDefaultKeyMap;
  devicemodel::ReadCurrentProfile(link, activeProfile);
  hostmodel::HostModel model;
  if (persistence::LoadProfileFile(model, file) != 1) return RestoreResult::FileIncomplete;
  persistence::EnsureUserDataFolder(languages.Paths());
  // Unlike an Apply, a restore creates the cache when the tray utility has not made one yet.
  if (persistence::SaveProfileFile(model, RestoreCachePath(languages)) != 1) {
    return RestoreResult::CacheNotSaved;
  }
  devicemodel::DeviceKeyboardWriter writer(link, activeProfile, messages, model.macroDeletedInUse);
  return SendRestoredModel(model, writer);
}

RestoreResult SendRestoredModel(hostmodel::HostModel& model,
                                devicemodel::DeviceKeyboardWriter& writer) {
  if (!hostmodel::TakeDeviceSnapshot(model, writer, true)) return RestoreResult::NotTaken;
  if (writer.EndConfigResult() != device::kResultOk) return RestoreResult::NotClosed;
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
  const int active = devicemodel::ReadCurrentProfile(link, activeProfile);
  result.profile = profile.value_or(active);
  if (result.profile < 0 || result.profile > 2) {
    result.step = DefaultsResult::NoProfile;
    return result;
  }
  activeProfile.Set(result.profile);  // the profile Apply writes
  link.currentProfileIndex = result.profile;

  hostmodel::HostModel model;
  auto fromKeyboard = ReadProfileFromDevice(link, activeProfile, languages.Texts());
  if (!fromKeyboard) {
    result.step = DefaultsResult::ReadFailed;
    return result;
  }
  model.table = std::move(fromKeyboard->table);
  model.macros.Install(std::move(fromKeyboard->macros));

  HeadlessKeyButtons buttons;
  hostmodel::ResetVisibleKeys(model, buttons, languages.Texts(), result.profile);
  if (withLighting) {
    result.lightingResult = devicemodel::WriteDefaultLighting(link);
    if (result.lightingResult != device::kResultOk) {
      result.step = DefaultsResult::LightingFailed;
      return result;
    }
  }
  persistence::EnsureUserDataFolder(languages.Paths());
  persistence::SaveProfileCache(model, languages.Paths().userDataFolder);
  devicemodel::DeviceKeyboardWriter writer(link, activeProfile, messages, model.macroDeletedInUse);
  if (!hostmodel::TakeDeviceSnapshot(model, writer, false)) result.step = DefaultsResult::NotTaken;
  return result;
}

}  // namespace vardex::session
