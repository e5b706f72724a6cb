#include "platform/os/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/os/unique_fd.h"

namespace vardex::platform::os {

std::optional<std::vector<uint8_t>> ReadFileBounded(const std::filesystem::path& path,
                                                    size_t maxBytes) {
  // O_NONBLOCK: a FIFO (or a device) put in place of the file is refused below instead of
  // waiting in open() for a writer; on a regular file the flag means nothing.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.Valid()) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(std::min(static_cast<size_t>(st.st_size), maxBytes));
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    if (static_cast<size_t>(n) > maxBytes - bytes.size()) return std::nullopt;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  return bytes;
}

std::optional<std::string> ReadTextFileBounded(const std::filesystem::path& path, size_t maxBytes) {
  auto bytes = ReadFileBounded(path, maxBytes);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool CanOpenForReadWrite(const std::filesystem::path& path) {
  // O_NONBLOCK: should the file have been replaced by a FIFO meanwhile, the open does not wait.
  return UniqueFd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)).Valid();
}

}  // namespace vardex::platform::os
