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
  windowsKeyDown_ = 0;
}

void MacroRecorder::Stop() {
  recording_ = false;
  windowsKeyDown_ = 0;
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
  const uint16_t direction = stroke.press ? hostmodel::kMacroPress : hostmodel::kMacroRelease;
  if (vk == kVkLeftWin || vk == kVkRightWin) {
    outcome.consume = true;
    if (stroke.autoRepeat) return outcome;
    if (stroke.press) {
      if (windowsKeyDown_ == vk) return outcome;  // held down
      windowsKeyDown_ = vk;
    } else if (windowsKeyDown_ == vk) {
      windowsKeyDown_ = 0;
    }
    outcome.steps.push_back({DelayUntil(stroke.timestampMs), LowLevelKey(vk), direction});
    return outcome;
  }
  const uint16_t id = KeyIdOfStroke(stroke);
  if (PassedOn(id)) return outcome;
  outcome.consume = true;
  if (stroke.autoRepeat) return outcome;
  if (keys::HasUnpairedPress(id)) {
    // A PC reports these keys once; their press is put in front of that one event.
    if (stroke.press) return outcome;
    outcome.steps.push_back({kUnpairedPressDelayMs, id, hostmodel::kMacroPress});
  }
  outcome.steps.push_back({DelayUntil(stroke.timestampMs), id, direction});
  return outcome;
}

}  // namespace vardex::ui::editors
