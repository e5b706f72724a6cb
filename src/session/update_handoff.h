// The hand-off of the keyboard to a firmware updater program, without a window: the update
// dialog and vardexctl update run this one call after their own choice of updater and backup.
// Order: the updater must be an executable file before anything is sent; then the boot-loader
// frame (send-only, no reply); then the updater is started detached, with no arguments, in the
// installation's Package folder. When the frame went out but the start failed, the keyboard
// stays in its boot loader: nothing sends it back.
#pragma once

#include <cstdint>
#include <filesystem>

#include "device/device_link.h"
#include "device/result_codes.h"
#include "persistence/settings_paths.h"

namespace vardex::session {

inline constexpr const char* kPackageFolderName = "Package";

// The folder updaters are started in: Package in the installation folder.
std::filesystem::path PackageFolder(const persistence::SettingsPaths& paths);

enum class UpdaterCheck {
  Ok,
  Missing,        // empty path, or nothing is there
  NotExecutable,  // not a regular file this user may execute
};
UpdaterCheck CheckUpdater(const std::filesystem::path& updater);

struct HandOffResult {
  enum Step {
    Started,
    NoUpdater,         // CheckUpdater failed (check tells how); nothing was sent
    NoPackageFolder,   // the Package folder is missing; nothing was sent
    BootloaderFailed,  // the boot-loader frame could not be sent (bootloaderResult)
    StartFailed,       // the keyboard is in its boot loader; the updater did not start
  } step = Started;
  UpdaterCheck check = UpdaterCheck::Ok;
  device::DeviceResult bootloaderResult = device::DeviceResult::NoDevice;
  int startError = 0;  // errno of the failed start
};

// updater may be relative to the current folder: it is made absolute before the updater is
// started elsewhere.
HandOffResult HandOffToUpdater(device::DeviceLink& link, const std::filesystem::path& updater,
                               const std::filesystem::path& packageFolder);

}  // namespace vardex::session
