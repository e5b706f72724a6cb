/*
 * Builds the stamp from a single stat() call, so its fields all describe the same file.
 */
#include "platform/os/file_stamp.h"

#include <sys/stat.h>

namespace vardex::platform::os {
namespace {

int64_t Nanoseconds(const timespec& t) {
  // 1.5 s becomes 1'500'000'000; widening before the multiplication keeps the product from
  // overflowing a narrower time_t.
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + static_cast<int64_t>(t.tv_nsec);
}

}  // namespace

std::optional<FileStamp> StampOfFile(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                   static_cast<int64_t>(st.st_size), Nanoseconds(st.st_mtim),
                   Nanoseconds(st.st_ctim)};
}

}  // namespace vardex::platform::os
