// What the key editor makes of one key stroke: the key it captures on the single-key page, and
// the steps the macro recorder takes from it. Both streams of a PC keyboard hook are served by
// one Qt stream here: the Windows keys (and, when capturing, the menu key) take the low-level
// rules, every other key the thread rules.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "hostmodel/macro_record.h"
#include "platform/qt/key_capture.h"

namespace vardex::ui::editors {

// Key id of a stroke by the key code table's key-of-key-message lookup; 0 for none.
uint16_t KeyIdOfStroke(const platform::qt::KeyStroke& stroke);

struct CaptureOutcome {
  bool consume = false;
  std::optional<uint16_t> taken;  // the key the single-key page captures
};
// The single-key page: `keyboardMode` is whether the keyboard box (1185) is ticked.
CaptureOutcome CaptureStroke(const platform::qt::KeyStroke& stroke, bool keyboardMode);

// The recorder's state: the time of the last recorded event and the keys held down. A held key
// records one press and one release, with the real time between them, however the window system
// reports its auto-repeat: as presses marked repeated, or (X11) as release/press pairs that come
// at the same moment. A release is therefore held back until the next stroke shows it is not the
// first half of such a pair, or until Flush.
class MacroRecorder {
 public:
  struct Outcome {
    bool consume = false;
    // Steps to add in order, each as a recorded step whose delay belongs to the row before it.
    std::vector<hostmodel::MacroAction> steps;
  };

  // Starts at `startMs` (the record click's time on the key events' clock); nullopt: the first
  // event counts as the start.
  void Start(std::optional<uint64_t> startMs);
  void Stop();
  bool Recording() const { return recording_; }
  Outcome OnStroke(const platform::qt::KeyStroke& stroke);
  // Records the release held back, if any (a moment has passed without its repeat press).
  Outcome Flush();
  bool HoldsRelease() const { return heldRelease_.has_value(); }

 private:
  struct Release {
    uint16_t keyId;
    uint64_t timeMs;
  };
  uint32_t DelayUntil(uint64_t nowMs);
  // The stroke itself, once what it means is known.
  void Record(Outcome& outcome, const platform::qt::KeyStroke& stroke, uint16_t keyId);
  void FlushInto(Outcome& outcome);

  bool recording_ = false;
  std::optional<uint64_t> lastMs_;
  std::set<uint16_t> down_;  // keys pressed and not yet released
  std::optional<Release> heldRelease_;
};

}  // namespace vardex::ui::editors
