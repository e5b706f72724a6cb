/*
 * Finds or creates a per-user folder that others cannot write to. A candidate path is first named,
 * then created if absent and inspected, and a second place under /tmp is tried if the first fails.
 */
#include "platform/os/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace vardex::platform::os {

FolderCheck EnsurePrivateFolder(const std::filesystem::path& folder, uid_t owner) {
  // EEXIST is no failure here: the checks below decide whether what already has the name is
  // acceptable.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return FolderCheck::Failed;
  struct stat info {};
  // lstat: a symbolic link planted under the name is refused, never followed.
  if (::lstat(folder.c_str(), &info) != 0) return FolderCheck::Failed;
  if (!S_ISDIR(info.st_mode)) return FolderCheck::NotADirectory;
  if (info.st_uid != owner) return FolderCheck::WrongOwner;
  // Only write bits count: mode 0755 passes, 0775 gives OpenToOthers.
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return FolderCheck::OpenToOthers;
  return FolderCheck::Ok;
}

std::filesystem::path UserRuntimeFolder(const char* runtimeDir, const char* name, uid_t uid) {
  if (runtimeDir != nullptr && runtimeDir[0] == '/')
    return std::filesystem::path(runtimeDir) / name;
  // The user id keeps users apart in the shared /tmp: name "app" and uid 1000 give
  // "/tmp/app-1000".
  return std::filesystem::path("/tmp") / (std::string(name) + "-" + std::to_string(uid));
}

std::optional<std::filesystem::path> PreparedUserRuntimeFolder(const char* name) {
  const uid_t uid = ::getuid();
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  const std::filesystem::path preferred = UserRuntimeFolder(runtimeDir, name, uid);
  if (EnsurePrivateFolder(preferred, uid) == FolderCheck::Ok) return preferred;
  const std::filesystem::path fallback = UserRuntimeFolder(nullptr, name, uid);
  // Without a usable XDG_RUNTIME_DIR both paths are the same, and a second check would only repeat
  // the first.
  if (fallback != preferred && EnsurePrivateFolder(fallback, uid) == FolderCheck::Ok) {
    return fallback;
  }
  return std::nullopt;
}

}  // namespace vardex::platform::os
