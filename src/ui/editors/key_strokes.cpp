#include "ui/editors/key_strokes.h"

#include "keys/key_code_table.h"
#include "keys/media_usages.h"
#include "ui/editors/macro_step_rules.h"

namespace vardex::ui::editors {

using hostmodel::MacroAction;
using platform::qt::KeyStroke;

namespace {

constexpr uint8_t kVkLeftWin = 0x5B;
constexpr uint8_t kVkRightWin = 0x5C;
constexpr uint8_t kVkMenu = 0x5D;

// The key ids the low-level rules give the Windows keys and the menu key.
uint16_t LowLevelKey(uint8_t virtualKey) { return static_cast<uint16_t>(0x100 + virtualKey); }

bool PassedOn(uint16_t keyId) { return keyId == keys::kNoKey || keys::IsMultimediaKey(keyId); }

}  // namespace

uint16_t KeyIdOfStroke(const KeyStroke& stroke) {
  return keys::KeyOfKeyMessage(stroke.virtualKey, stroke.keyData);
}

CaptureOutcome CaptureStroke(const KeyStroke& stroke, bool keyboardMode) {
  const uint8_t vk = stroke.virtualKey;
  if (vk == kVkLeftWin || vk == kVkRightWin || vk == kVkMenu) {
    return {true, LowLevelKey(vk)};  // press and release, whatever the boxes say
  }
  const uint16_t id = KeyIdOfStroke(stroke);
  if (PassedOn(id)) return {false, std::nullopt};
  if (id == keys::kKeyPrintScreen) return {true, id};
  if (keyboardMode && stroke.press && !stroke.autoRepeat) return {true, id};
  return {true, std::nullopt};
}

void MacroRecorder::Start(std::optional<uint64_t> startMs) {
  recording_ = true;
  lastMs_ = startMs;
  down_.clear();
  heldRelease_.reset();
}

void MacroRecorder::Stop() {
  recording_ = false;
  down_.clear();
  heldRelease_.reset();
}

uint32_t MacroRecorder::DelayUntil(uint64_t nowMs) {
  // The window system's clock is 32 bits of milliseconds; a step back counts as no time.
  uint32_t delay = 0;
  if (lastMs_) {
    const auto diff = static_cast<uint32_t>(nowMs - *lastMs_);
    delay = diff > 0x7FFFFFFFu ? 0 : diff;
  }
  lastMs_ = nowMs;
  return delay;
}

MacroRecorder::Outcome MacroRecorder::OnStroke(const KeyStroke& stroke) {
  Outcome outcome;
  if (!recording_) return outcome;
  const uint8_t vk = stroke.virtualKey;
  const bool windowsKey = vk == kVkLeftWin || vk == kVkRightWin;
  const uint16_t id = windowsKey ? LowLevelKey(vk) : KeyIdOfStroke(stroke);
  if (!windowsKey && PassedOn(id)) return outcome;
  outcome.consume = true;
  if (stroke.autoRepeat) return outcome;
  if (heldRelease_) {
    // A press of the same key at the very moment of its release: the key never came up.
    if (stroke.press && heldRelease_->keyId == id && heldRelease_->timeMs == stroke.timestampMs) {
      heldRelease_.reset();
      return outcome;
    }
    FlushInto(outcome);
  }
  if (stroke.press) {
    if (!down_.insert(id).second) return outcome;  // held down: one press only
    if (!windowsKey && keys::HasUnpairedPress(id)) return outcome;
    Record(outcome, stroke, id);
    return outcome;
  }
  if (!windowsKey && keys::HasUnpairedPress(id)) {
    // A PC reports these keys once; their press is put in front of that one event.
    down_.erase(id);
    outcome.steps.push_back({kUnpairedPressDelayMs, id, hostmodel::kMacroPress});
    Record(outcome, stroke, id);
    return outcome;
  }
  heldRelease_ = Release{id, stroke.timestampMs};
  return outcome;
}

MacroRecorder::Outcome MacroRecorder::Flush() {
  Outcome outcome;
  if (recording_ && heldRelease_) FlushInto(outcome);
  return outcome;
}

void MacroRecorder::FlushInto(Outcome& outcome) {
  const Release release = *heldRelease_;
  heldRelease_.reset();
  down_.erase(release.keyId);
  outcome.steps.push_back({DelayUntil(release.timeMs), release.keyId, hostmodel::kMacroRelease});
}

void MacroRecorder::Record(Outcome& outcome, const KeyStroke& stroke, uint16_t keyId) {
  const uint16_t direction = stroke.press ? hostmodel::kMacroPress : hostmodel::kMacroRelease;
  outcome.steps.push_back({DelayUntil(stroke.timestampMs), keyId, direction});
}

}  // namespace vardex::ui::editors
