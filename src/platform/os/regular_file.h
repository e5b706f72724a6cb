// Opening a path that must name a regular file, without blocking on anything else: a FIFO, a
// device node or a folder is refused at once instead of waiting for a writer or reading a device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/os/unique_fd.h"

namespace vardex::platform::os {

enum class RegularFileError {
  None,
  NotRegular,  // exists, but is a FIFO, device, socket or folder
  CannotOpen,  // missing, no permission, or the path cannot be resolved
};

struct RegularFile {
  UniqueFd fd;  // blocking, close-on-exec
  uint64_t size = 0;
  RegularFileError error = RegularFileError::None;
  bool Valid() const { return error == RegularFileError::None && fd.Valid(); }
};

// Opens path read-only, or for reading and writing, and checks its kind and size on the open
// descriptor (no gap between the check and the use).
RegularFile OpenRegularFile(const std::filesystem::path& path, bool readWrite = false);

// Fills buffer from offset; false on an error or when the file ends first.
bool ReadExactlyAt(int fd, uint64_t offset, std::span<uint8_t> buffer);
// Everything from the current position to the end; nullopt on an error or when there are more
// than maxBytes.
std::optional<std::vector<uint8_t>> ReadToEnd(int fd, size_t maxBytes);

}  // namespace vardex::platform::os
