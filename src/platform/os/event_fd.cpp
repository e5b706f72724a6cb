#include "platform/os/event_fd.h"

#include <sys/eventfd.h>

#include <cstdint>

namespace vardex::platform::os {

StickyEvent::StickyEvent() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void StickyEvent::Signal() {
  // Nobody ever reads the counter, so it stays readable. A failed write can only mean the
  // counter is saturated, which is readable as well.
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(fd_.Get(), &one, sizeof one);
}

}  // namespace vardex::platform::os
