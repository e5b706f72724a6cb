// Faults the simulated keyboard is told to show, and the record of what it received. Plain data:
// the keyboard owns one and guards it with its lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "kbsim/sim_frame.h"

namespace vardex::kbsim {

inline constexpr int kEveryTime = -1;  // a count meaning "until told otherwise"

struct SimStats {
  uint64_t framesReceived = 0;  // command reports (id 4), boot-loader frames included
  uint64_t repliesSent = 0;
  uint64_t repliesDropped = 0;
  uint64_t statusesForced = 0;
  uint64_t unbracketedWrites = 0;
  uint64_t consumerReports = 0;  // usages sent on the consumer collection
  uint64_t unplugs = 0;          // times the keyboard left the bus
  std::string lastSaveError;     // empty while the state file is saved fine
};

class FaultPlan {
 public:
  // n > 0: the next n replies; kEveryTime: all of them; 0: none.
  void DropReplies(int n) { dropCount_ = n; }
  void ForceStatus(uint8_t status, int n) {
    forcedStatus_ = status;
    forcedCount_ = n;
  }
  // n > 0: leave the bus right after answering the n-th command frame from now; 0: never.
  void UnplugAfterFrames(int n) { unplugAfter_ = n; }
  // n > 0: dropped replies and forced statuses wait until n more command frames were answered, so
  // that they hit the (n + 1)-th frame from now; 0: they apply from the next frame.
  void HoldFaultsForFrames(int n) { faultsHeldFor_ = n < 0 ? 0 : n; }
  void SetLatencyMs(int ms) { latencyMs_ = ms < 0 ? 0 : ms; }
  int LatencyMs() const { return latencyMs_; }

  // Consumed once per reply / frame.
  bool TakeDrop() { return Take(dropCount_); }
  std::optional<uint8_t> TakeForcedStatus() {
    return Take(forcedCount_) ? std::optional<uint8_t>(forcedStatus_) : std::nullopt;
  }
  bool CountFrameForUnplug() { return unplugAfter_ > 0 && --unplugAfter_ == 0; }
  // Once per command frame: false while the faults are held for this frame.
  bool CountFrameForFaults() {
    if (faultsHeldFor_ == 0) return true;
    --faultsHeldFor_;
    return false;
  }

  void Clear() { *this = FaultPlan{}; }

 private:
  static bool Take(int& count) {
    if (count == kEveryTime) return true;
    if (count <= 0) return false;
    --count;
    return true;
  }

  int dropCount_ = 0;
  uint8_t forcedStatus_ = kStatusError;
  int forcedCount_ = 0;
  int unplugAfter_ = 0;
  int faultsHeldFor_ = 0;
  int latencyMs_ = 0;
};

// The last frames the keyboard received, oldest first, each padded or cut to 64 bytes.
class FrameLog {
 public:
  static constexpr size_t kCapacity = 64;
  void Add(const Frame& frame) {
    if (frames_.size() == kCapacity) frames_.pop_front();
    frames_.push_back(frame);
  }
  const std::deque<Frame>& Frames() const { return frames_; }
  void Clear() { frames_.clear(); }

 private:
  std::deque<Frame> frames_;
};

}  // namespace vardex::kbsim
