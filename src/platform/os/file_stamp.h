// What tells one version of a file from another without reading it: the identity and the
// change times that stat() gives. A file replaced by an atomic save gets a new inode, and one
// edited in place a new modification time, so a kept copy of a file is still good exactly
// while its stamp is unchanged.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vardex::platform::os {

struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file at path (links followed); nullopt when there is none (missing,
// not a regular file, no permission to look).
std::optional<FileStamp> StampOfFile(const std::filesystem::path& path);

}  // namespace vardex::platform::os
