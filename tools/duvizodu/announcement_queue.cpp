#include "duvizodu/announcement_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace vardex::duvizodu {

AnnouncementQueue::AnnouncementQueue() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void AnnouncementQueue::Announce(const Announcement& announcement) {
  {
    const std::lock_guard lock(mutex_);
    waiting_.push_back(announcement);
  }
  // A failed write means a saturated counter, which is readable as well.
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake_.Get(), &one, sizeof one);
}

std::vector<Announcement> AnnouncementQueue::Take() {
  // The counter first: an announcement made after this read signals again, so none is left
  // waiting without the descriptor readable.
  uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = ::read(wake_.Get(), &count, sizeof count);
  std::vector<Announcement> taken;
  const std::lock_guard lock(mutex_);
  taken.swap(waiting_);
  return taken;
}

}  // namespace vardex::duvizodu
