// A level-triggered wake-up for poll(): once signalled it stays readable for ever, so every
// later wait sees it too (the cancel event of a HID channel is sticky).
#pragma once

#include "platform/os/unique_fd.h"

namespace vardex::platform::os {

class StickyEvent {
 public:
  StickyEvent();
  bool valid() const { return fd_.valid(); }
  // Pollable for POLLIN once signalled.
  int fd() const { return fd_.get(); }
  void signal();

 private:
  UniqueFd fd_;
};

}  // namespace vardex::platform::os
