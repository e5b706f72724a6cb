#include "platform/os/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <random>
#include <cstdio>
#include <string>

#include "platform/os/unique_fd.h"

namespace vardex::platform::os {
namespace {

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Creates a fresh temporary file beside path; the kernel applies the umask to 0666.
UniqueFd CreateTemporary(const std::filesystem::path& path, std::string& name) {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x%04x.tmp", random(), counter++ & 0xFFFF);
    name = (path.parent_path() / ("." + path.filename().string() + suffix)).string();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return UniqueFd(fd);
  }
  return UniqueFd();
}

void SyncFolder(const std::filesystem::path& folder) {
  UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
}

// A saver killed between creating its temporary file and the rename leaves ".NAME.*.tmp"
// behind. Those of path that nobody has touched for a while are removed; a younger one may
// belong to a save still running in another process.
void RemoveStaleTemporaries(const std::filesystem::path& path) {
  constexpr auto kStaleAfter = std::chrono::minutes(10);
  const std::string prefix = "." + path.filename().string() + ".";
  std::error_code ec;
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::directory_iterator it(path.parent_path().empty() ? "." : path.parent_path(),
                                         ec);
  for (std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
    std::error_code timeError;
    const auto modified = it->last_write_time(timeError);
    if (!timeError && now - modified > kStaleAfter) std::filesystem::remove(it->path(), timeError);
  }
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path,
                         std::span<const std::span<const uint8_t>> pieces) {
  const std::filesystem::path folder = path.parent_path();
  std::string temp;
  UniqueFd fd = CreateTemporary(path, temp);
  if (!fd.valid()) return false;
  bool ok = true;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) ok = ::fchmod(fd.get(), st.st_mode & 07777) == 0;
  for (const auto& piece : pieces) ok = ok && WriteAll(fd.get(), piece);
  ok = ok && ::fsync(fd.get()) == 0;
  ok = ::close(fd.release()) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  RemoveStaleTemporaries(path);
  return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  const std::span<const uint8_t> pieces[] = {bytes};
  return WriteFileAtomically(path, pieces);
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  return WriteFileAtomically(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace vardex::platform::os
