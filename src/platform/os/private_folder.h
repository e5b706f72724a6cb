// A folder that only its owner may use: the place of the per-user instance lock and socket.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace vardex::platform::os {

enum class FolderCheck {
  Ok,
  NotADirectory,  // something else (a file, a symbolic link) has the name
  WrongOwner,     // owned by another user
  OpenToOthers,   // group or others may write into it
  Failed,         // could not be created or inspected
};

// Creates `folder` with mode 0700 when it does not exist (its parent must exist), then checks
// that it is a real directory (not a symbolic link) owned by `owner` that neither group nor
// others may write to. Nothing is changed on a folder that fails the check.
FolderCheck EnsurePrivateFolder(const std::filesystem::path& folder, uid_t owner);

// The per-user folder of program `name`: `runtimeDir/name/` when runtimeDir is an absolute path
// (the value of XDG_RUNTIME_DIR; null or empty or relative: not usable), else `/tmp/name-UID/`.
// Only names the folder; EnsurePrivateFolder creates and checks it.
std::filesystem::path UserRuntimeFolder(const char* runtimeDir, const char* name, uid_t uid);

// UserRuntimeFolder from the environment, created and checked; the /tmp place is tried when the
// XDG_RUNTIME_DIR place fails. nullopt when neither passes.
std::optional<std::filesystem::path> PreparedUserRuntimeFolder(const char* name);

}  // namespace vardex::platform::os
