#include "platform/os/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>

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

// Temporary files are named ".vardex-" + 12 hex digits + ".tmp" (24 bytes) whatever the
// target's name, so a target name of any legal length can be saved to. While a saver writes, it
// holds an exclusive flock on its temporary file: one whose lock can be taken belongs to a saver
// that is gone.
constexpr std::string_view kTemporaryPrefix = ".vardex-";
constexpr std::string_view kTemporarySuffix = ".tmp";

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Creates a fresh temporary file in folder and locks it; the kernel applies the umask to 0666.
// A file that another saver's sweep took between its creation and the lock is given up for a new
// one. Where the filesystem has no flock, the file is used unlocked (and nobody sweeps it).
UniqueFd CreateTemporary(const std::filesystem::path& folder, std::string& name) {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char id[16];
    std::snprintf(id, sizeof id, "%08x%04x", random(), counter++ & 0xFFFF);
    name = (folder / (std::string(kTemporaryPrefix) + id + std::string(kTemporarySuffix))).string();
    UniqueFd fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.Valid()) {
      if (errno == EEXIST) continue;
      return fd;
    }
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) continue;  // a sweep holds it and removes it
      return fd;
    }
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd.Get(), &opened) == 0 && ::lstat(name.c_str(), &named) == 0 &&
        SameFile(opened, named)) {
      return fd;
    }
  }
  return UniqueFd();
}

void SyncFolder(const std::filesystem::path& folder) {
  UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Valid()) ::fsync(dir.Get());
}

// Earlier versions named their temporary files ".NAME.*.tmp" and held no lock on them. Those of
// path that nobody has touched for a while are removed; a younger one may belong to a save still
// running in another process.
void RemoveStaleTemporaries(const std::filesystem::path& path) {
  constexpr auto kStaleAfter = std::chrono::minutes(10);
  const std::string prefix = "." + path.filename().string() + ".";
  std::error_code ec;
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::directory_iterator it(path.parent_path().empty() ? "." : path.parent_path(), ec);
  for (std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
    std::error_code timeError;
    const auto modified = it->last_write_time(timeError);
    if (!timeError && now - modified > kStaleAfter) std::filesystem::remove(it->path(), timeError);
  }
}

// The file a save to path replaces: path itself, or the file a symbolic link at path finally
// names (relative links count from their own folder). nullopt for a chain longer than the
// kernel's own limit, which is a loop.
std::optional<std::filesystem::path> SaveTarget(const std::filesystem::path& path) {
  constexpr int kMaxLinks = 40;
  std::filesystem::path target = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec)) || ec) {
      return target;
    }
    const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
    if (ec) return std::nullopt;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return std::nullopt;
}

}  // namespace

// A saver killed between creating its temporary file and the rename leaves it behind. Those in
// folder whose lock can be taken (their saver is gone) are removed; those a live saver holds stay.
void RemoveAbandonedSaves(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec);
  for (std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) continue;
    const std::string path = it->path().string();
    constexpr int kProbe = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;  // never blocks on a FIFO
    int raw = ::open(path.c_str(), O_RDONLY | kProbe);
    if (raw < 0) raw = ::open(path.c_str(), O_WRONLY | kProbe);  // a write-only target's mode
    UniqueFd fd(raw);
    struct stat opened {};
    if (!fd.Valid() || ::fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) continue;  // a live saver's (or no flock)
    struct stat named {};
    if (::lstat(path.c_str(), &named) == 0 && SameFile(opened, named)) ::unlink(path.c_str());
  }
}

bool WriteFileAtomically(const std::filesystem::path& link,
                         std::span<const std::span<const uint8_t>> pieces) {
  const std::optional<std::filesystem::path> target = SaveTarget(link);
  if (!target) return false;
  const std::filesystem::path& path = *target;
  const std::filesystem::path folder = path.parent_path();
  std::string temp;
  UniqueFd fd = CreateTemporary(folder, temp);
  if (!fd.Valid()) return false;
  bool ok = true;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) ok = ::fchmod(fd.Get(), st.st_mode & 07777) == 0;
  for (const auto& piece : pieces) ok = ok && WriteAll(fd.Get(), piece);
  ok = ok && ::fsync(fd.Get()) == 0;
  // The lock is held until the rename is done; fsync has reported any write-back error.
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  fd.Reset();
  SyncFolder(folder);
  RemoveAbandonedSaves(folder);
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
