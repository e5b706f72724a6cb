// The keyboard's active on-board profile as last read or written: 0..2, or -1 while unknown.
// Written by whichever thread talks to the keyboard, read by any; a plain cached value, so a
// reader may see the value of a moment ago.
#pragma once

#include <atomic>

namespace vardex::device {

class ActiveProfile {
 public:
  int Get() const { return profile_.load(); }
  void Set(int profile) { profile_.store(profile); }
  // Ask the keyboard next time instead of trusting the cache.
  void Forget() { profile_.store(-1); }

 private:
  std::atomic<int> profile_{-1};
};

}  // namespace vardex::device
