// A level-triggered wake-up for poll(): once signalled it stays readable for ever, so every
// later wait sees it too (the cancel event of a HID channel is sticky).
#pragma once

#include "platform/os/unique_fd.h"

namespace vardex::platform::os {

class StickyEvent {
 public:
  StickyEvent();
  bool Valid() const { return fd_.Valid(); }
  // Pollable for POLLIN once signalled.
  int Fd() const { return fd_.Get(); }
  void Signal();

 private:
  UniqueFd fd_;
};

}  // namespace vardex::platform::os
