/*
 * Seeds the user data folder from the factory colour template, with first-time setup and the reset
 * of a single profile sharing one copying path. The copy runs for profiles 0 to kOnBoardProfiles -
 * 1 only in the call that itself creates the folder.
 */
#include "persistence/user_data_folder.h"

#include "persistence/ini_store.h"
#include "persistence/user_colours.h"
#include "platform/os/atomic_file.h"
#include "platform/os/file_read.h"

namespace vardex::persistence {
namespace fs = std::filesystem;

fs::path UserColourTemplatePath(const SettingsPaths& paths) {
  return paths.installFolder / kSkinsFolderName / "UserDengColor_3.userd";
}

bool ResetUserColourFile(const SettingsPaths& paths, int profile) {
  const fs::path target = UserColourFilePath(paths.userDataFolder, profile);
  if (target.empty()) return false;
  const auto bytes = platform::os::ReadFileBounded(UserColourTemplatePath(paths), kMaxIniFileBytes);
  // An unreadable template becomes an empty span, so the target is still written, with zero bytes.
  const std::span<const uint8_t> contents =
      bytes ? std::span<const uint8_t>(*bytes) : std::span<const uint8_t>();
  return platform::os::WriteFileAtomically(target, contents);
}

bool EnsureUserDataFolder(const SettingsPaths& paths) {
  if (paths.userDataFolder.empty()) return false;
  std::error_code error;
  if (fs::is_directory(paths.userDataFolder, error)) return true;
  if (!fs::create_directories(paths.userDataFolder, error)) return false;
  for (int profile = 0; profile < kOnBoardProfiles; ++profile) {
    // A failed copy does not change the result, which speaks only of the folder.
    ResetUserColourFile(paths, profile);
  }
  return true;
}

void RemoveAbandonedSaves(const SettingsPaths& paths) {
  for (const auto* folder : {&paths.userDataFolder, &paths.configFolder}) {
    if (!folder->empty()) platform::os::RemoveAbandonedSaves(*folder);
  }
}

}  // namespace vardex::persistence
