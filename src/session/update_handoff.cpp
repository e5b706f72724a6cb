/*
 * Runs the checks on disk first, then sends the boot-loader frame, then starts the updater, and
 * stops at the first failure with its step recorded.
 */
#include "session/update_handoff.h"

#include <system_error>

#include "device/command_protocol.h"
#include "device/result_codes.h"
#include "platform/os/detached_process.h"

namespace vardex::session {

namespace fs = std::filesystem;

fs::path PackageFolder(const persistence::SettingsPaths& paths) {
  return paths.installFolder / kPackageFolderName;
}

UpdaterCheck CheckUpdater(const fs::path& updater) {
  std::error_code error;
  // A path that cannot be looked up, for instance inside a folder this user may not search, also
  // gives false here and counts as Missing.
  if (updater.empty() || !fs::exists(updater, error)) return UpdaterCheck::Missing;
  return platform::os::IsExecutableFile(updater) ? UpdaterCheck::Ok : UpdaterCheck::NotExecutable;
}

HandOffResult HandOffToUpdater(device::DeviceLink& link, const fs::path& updater,
                               const fs::path& packageFolder) {
  HandOffResult result;
  result.check = CheckUpdater(updater);
  if (result.check != UpdaterCheck::Ok) {
    result.step = HandOffResult::NoUpdater;
    return result;
  }
  std::error_code error;
  // Tested before EnterBootloader, because no later step here takes the keyboard out of its boot
  // loader.
  if (!fs::is_directory(packageFolder, error)) {
    result.step = HandOffResult::NoPackageFolder;
    return result;
  }
  const fs::path program = fs::absolute(updater, error);
  result.bootloaderResult = device::EnterBootloader(link);
  if (result.bootloaderResult != device::DeviceResult::Ok) {
    result.step = HandOffResult::BootloaderFailed;
    return result;
  }
  result.startError = platform::os::StartDetached(program, packageFolder);
  // On success step keeps its initial value, Started.
  if (result.startError != 0) result.step = HandOffResult::StartFailed;
  return result;
}

}  // namespace vardex::session
