#include "platform/os/folder_watch.h"

#include <sys/inotify.h>

#include <cerrno>
#include <cstring>

namespace vardex::platform::os {
namespace {

// Entries that come (created, moved in), go (deleted, moved out), or get new permissions (udev
// grants a user a device node after creating it).
constexpr uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_ATTRIB;
// The folder itself removed or moved (the watch ends with it).
constexpr uint32_t kFolderGoneEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;
// The folder gone, or events lost: every entry may have changed.
constexpr uint32_t kEverythingEvents = kFolderGoneEvents | IN_Q_OVERFLOW;

}  // namespace

std::unique_ptr<FolderWatch> FolderWatch::Open(const std::filesystem::path& folder,
                                               NameFilter filter, bool writes) {
  UniqueFd fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!fd.Valid()) return nullptr;
  const uint32_t events =
      kEntryEvents | IN_DELETE_SELF | IN_MOVE_SELF | (writes ? IN_CLOSE_WRITE : 0u) | IN_ONLYDIR;
  if (::inotify_add_watch(fd.Get(), folder.c_str(), events) < 0) return nullptr;
  std::unique_ptr<FolderWatch> watch(new FolderWatch(std::move(fd), std::move(filter)));
  const std::filesystem::path absolute = folder.lexically_normal();
  const std::filesystem::path name =
      absolute.has_filename() ? absolute.filename() : absolute.parent_path().filename();
  if (!name.empty()) {
    const std::filesystem::path parent =
        absolute.has_filename() ? absolute.parent_path() : absolute.parent_path().parent_path();
    watch->folderName_ = name.string();
    watch->parentWatch_ =
        ::inotify_add_watch(watch->fd_.Get(), parent.empty() ? "." : parent.c_str(),
                            IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_ONLYDIR);
  }
  return watch;
}

bool FolderWatch::Drain() {
  bool relevant = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd_.Get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return relevant;  // EAGAIN: drained
    }
    if (n == 0) return relevant;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      inotify_event event{};
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof(inotify_event);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
      if (parentWatch_ >= 0 && event.wd == parentWatch_) {
        // The parent's entries: only the folder's own name going or coming matters.
        if (event.len > 0 && std::string_view(name, ::strnlen(name, event.len)) == folderName_) {
          folderGone_ = true;
          relevant = true;
        }
        continue;
      }
      if ((event.mask & kFolderGoneEvents) != 0) folderGone_ = true;
      if ((event.mask & kEverythingEvents) != 0) {
        relevant = true;
      } else if (event.len > 0 &&
                 (!filter_ || filter_(std::string_view(name, ::strnlen(name, event.len))))) {
        relevant = true;
      }
    }
  }
}

}  // namespace vardex::platform::os
