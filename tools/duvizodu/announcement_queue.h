// Announcements handed from the keyboard watch's thread to the event loop's thread, in the order
// they were made: a queue under a lock, and an eventfd that is readable while it holds any.
#pragma once

#include <mutex>
#include <vector>

#include "duvizodu/announcements.h"
#include "duvizodu/keyboard_watch.h"
#include "platform/os/unique_fd.h"

namespace vardex::duvizodu {

class AnnouncementQueue final : public AnnouncementSink {
 public:
  AnnouncementQueue();
  // False when no eventfd could be made: nothing would wake the loop.
  bool Valid() const { return wake_.Valid(); }
  // Pollable for POLLIN while announcements wait.
  int Fd() const { return wake_.Get(); }

  // Any thread.
  void Announce(const Announcement& announcement) override;
  // The loop's thread: every waiting announcement, oldest first.
  std::vector<Announcement> Take();

 private:
  platform::os::UniqueFd wake_;
  std::mutex mutex_;
  std::vector<Announcement> waiting_;
};

}  // namespace vardex::duvizodu
