#include "platform/os/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vardex::platform::os {

RegularFile OpenRegularFile(const std::filesystem::path& path, bool readWrite) {
  RegularFile file;
  // O_NONBLOCK: opening a FIFO without a writer (or a device that waits for carrier) returns at
  // once; it is switched off again for a regular file, where it means nothing anyway.
  const int mode = readWrite ? O_RDWR : O_RDONLY;
  file.fd.Reset(::open(path.c_str(), mode | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!file.fd.Valid()) {
    // A folder cannot be opened for writing; it is still not a regular file.
    file.error = errno == EISDIR ? RegularFileError::NotRegular : RegularFileError::CannotOpen;
    return file;
  }
  struct stat st {};
  if (::fstat(file.fd.Get(), &st) != 0) {
    file.error = RegularFileError::CannotOpen;
  } else if (!S_ISREG(st.st_mode)) {
    file.error = RegularFileError::NotRegular;
  } else {
    const int flags = ::fcntl(file.fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
      file.error = RegularFileError::CannotOpen;
    }
    file.size = static_cast<uint64_t>(st.st_size);
  }
  if (file.error != RegularFileError::None) file.fd.Reset();
  return file;
}

bool ReadExactlyAt(int fd, uint64_t offset, std::span<uint8_t> buffer) {
  size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n =
        ::pread(fd, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::optional<std::vector<uint8_t>> ReadToEnd(int fd, size_t maxBytes) {
  std::vector<uint8_t> bytes;
  constexpr size_t kStep = 64 * 1024;
  for (;;) {
    const size_t used = bytes.size();
    if (used > maxBytes) return std::nullopt;
    bytes.resize(used + kStep);
    const ssize_t n = ::read(fd, bytes.data() + used, kStep);
    if (n < 0) {
      bytes.resize(used);
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    bytes.resize(used + static_cast<size_t>(n));
    if (n == 0) return bytes.size() > maxBytes ? std::nullopt : std::optional(std::move(bytes));
  }
}

}  // namespace vardex::platform::os
