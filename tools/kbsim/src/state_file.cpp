/*
 * Loads and saves the keyboard state on disk so that an interrupted save leaves the old file or
 * the new one. Load tells a missing file from one that cannot be used, and the latter is
 * remembered in the object. The next Save then moves that file aside before writing, so its
 * contents are kept; this works only if both calls go to the same StateFile.
 */
#include "kbsim/state_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "kbsim/state_codec.h"
#include "platform/os/unique_fd.h"

namespace vardex::kbsim {

using platform::os::UniqueFd;
namespace {

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// A single write may take just part of the bytes, so the loop goes on from where it stopped and
// repeats a call interrupted by a signal.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable, since the new name is an entry of the folder. Failures are
// ignored: the file is already in place by then.
void SyncFolder(const std::filesystem::path& folder) {
  UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) ::fsync(dir.Get());
}

}  // namespace

std::string WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  const std::filesystem::path folder = path.parent_path();
  // Kept in the target's folder because a rename is atomic only within one file system; the
  // process id keeps two processes from sharing a temporary file.
  std::filesystem::path temp =
      folder / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()));
  UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd) return ErrnoText("cannot create " + temp.string());
  // The data is synced before the rename, so that after a crash the final name does not point at
  // contents that were not yet on disk.
  if (!WriteAll(fd.Get(), bytes) || ::fsync(fd.Get()) != 0) {
    std::string error = ErrnoText("cannot write " + temp.string());
    ::unlink(temp.c_str());
    return error;
  }
  fd.Reset();
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    std::string error = ErrnoText("cannot rename to " + path.string());
    ::unlink(temp.c_str());
    return error;
  }
  SyncFolder(folder);
  return {};
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                  std::string* error) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) {
    // An empty error text means that the file does not exist; Load depends on this to tell a first
    // start from a failure.
    if (error) *error = errno == ENOENT ? std::string() : ErrnoText("cannot open " + path.string());
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (error) *error = ErrnoText("cannot read " + path.string());
      return std::nullopt;
    }
    if (n == 0) return bytes;
    bytes.insert(bytes.end(), buffer, buffer + n);
    // Stops an oversized file from being read into memory without bound; exactly 1 MiB (1048576
    // bytes) is still accepted.
    if (bytes.size() > (1u << 20)) {
      if (error) *error = path.string() + ": file too large";
      return std::nullopt;
    }
  }
}

StateFile::StateFile(std::filesystem::path path) : path_(std::move(path)) {}

std::filesystem::path StateFile::DamagedCopyPath() const { return path_.string() + ".damaged"; }

StateFile::LoadResult StateFile::Load(const SimModel& model) {
  LoadResult result;
  std::string error;
  const auto bytes = ReadWholeFile(path_, &error);
  if (!bytes) {
    if (error.empty()) return result;  // no file yet
    result.status = LoadStatus::Damaged;
    result.message = error;
    // Also set when the file exists but cannot be read, as its contents may still be worth
    // keeping.
    setAsideBeforeSave_ = true;
    return result;
  }
  DecodedState decoded = DecodeState(*bytes, model);
  if (!decoded.storage) {
    result.status = LoadStatus::Damaged;
    result.message = path_.string() + ": " + decoded.error;
    setAsideBeforeSave_ = true;
    return result;
  }
  result.status = LoadStatus::Loaded;
  result.storage = std::move(decoded.storage);
  return result;
}

std::string StateFile::Save(const SimStorage& storage) {
  if (setAsideBeforeSave_) {
    std::error_code ec;
    std::filesystem::rename(path_, DamagedCopyPath(), ec);
    std::error_code gone;
    // A failed move matters only while the old file is there or its presence cannot be determined;
    // saving would then overwrite it. If it has vanished, there is nothing to keep and the save
    // goes on.
    if (ec && (std::filesystem::exists(path_, gone) || gone)) {
      return "cannot move the damaged state file aside: " + ec.message();
    }
    setAsideBeforeSave_ = false;
  }
  return WriteFileAtomically(path_, EncodeState(storage));
}

}  // namespace vardex::kbsim
