#include "platform/os/file_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/unique_fd.h"

namespace vardex::platform::os {

std::optional<std::vector<uint8_t>> ReadFileBounded(const std::filesystem::path& path,
                                                    size_t maxBytes) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  // sysfs reports sizes of 4096 for every attribute, so the size comes from reading, not stat.
  std::vector<uint8_t> bytes(maxBytes + 1);
  size_t used = 0;
  while (used < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  if (used > maxBytes) return std::nullopt;
  bytes.resize(used);
  return bytes;
}

std::optional<std::string> ReadTextFileBounded(const std::filesystem::path& path,
                                               size_t maxBytes) {
  auto bytes = ReadFileBounded(path, maxBytes);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace vardex::platform::os
