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
  const uint32_t events = kEntryEvents | (writes ? IN_CLOSE_WRITE : 0u) | IN_ONLYDIR;
  if (::inotify_add_watch(fd.Get(), folder.c_str(), events) < 0) return nullptr;
  return std::unique_ptr<FolderWatch>(new FolderWatch(std::move(fd), std::move(filter)));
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
