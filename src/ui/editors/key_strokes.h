// What the key editor makes of one key stroke: the key it captures on the single-key page, and
// the steps the macro recorder takes from it. Both streams of a PC keyboard hook are served by
// one Qt stream here: the Windows keys (and, when capturing, the menu key) take the low-level
// rules, every other key the thread rules.
#pragma once

#include <cstdint>
#include <optional>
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

// The recorder's state: the time of the last recorded event and the Windows key held down.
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

 private:
  uint32_t DelayUntil(uint64_t nowMs);

  bool recording_ = false;
  std::optional<uint64_t> lastMs_;
  uint16_t windowsKeyDown_ = 0;
};

}  // namespace vardex::ui::editors
