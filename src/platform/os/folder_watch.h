// An inotify watch of one folder: its descriptor becomes readable when an entry of the folder
// comes, goes, is replaced or changes its permissions (and, when asked, when one is written), so
// a thread that waits for a file to appear sleeps in poll() until then instead of looking again
// and again.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/os/unique_fd.h"

namespace vardex::platform::os {

class FolderWatch {
 public:
  // Which entries matter, by name; events of other entries are read and dropped.
  using NameFilter = std::function<bool(std::string_view name)>;

  // Null when the system offers no inotify or the folder cannot be watched (missing, no
  // permission): the caller then looks at the folder at intervals. `writes` adds the end of a
  // write to an entry; leave it out for a busy folder such as /dev, where every close of
  // /dev/null written to would wake the watcher.
  static std::unique_ptr<FolderWatch> Open(const std::filesystem::path& folder, NameFilter filter,
                                           bool writes = false);

  // Readable (POLLIN) while events wait to be drained.
  int Fd() const { return fd_.Get(); }
  // Reads every waiting event without blocking. True when one of them concerned an entry that
  // matters, or when events were lost or the folder itself went (a look at it is due then).
  bool Drain();
  // The watched folder was removed or moved away: this watch sees nothing from now on, and the
  // caller opens a new one (a folder of that name made again is another folder).
  bool FolderGone() const { return folderGone_; }

 private:
  FolderWatch(UniqueFd fd, NameFilter filter) : fd_(std::move(fd)), filter_(std::move(filter)) {}

  UniqueFd fd_;
  NameFilter filter_;
  // The folder's parent is watched too, for the folder's own name: some kernels tell a removed
  // folder's watch nothing while the folder is still referenced, but its parent always hears of
  // the entry going and coming.
  int parentWatch_ = -1;
  std::string folderName_;
  bool folderGone_ = false;
};

}  // namespace vardex::platform::os
