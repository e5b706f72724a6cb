// Test doubles for the host model's ports.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "hostmodel/host_model.h"
#include "keys/language_texts.h"

namespace vardex::hostmodel::testing {

// Records what the keyboard view was told.
class FakeKeyButtonPanel : public KeyButtonPanel {
 public:
  explicit FakeKeyButtonPanel(std::vector<uint16_t> keyIds) : keyIds_(std::move(keyIds)) {}
  // The span points into keyIds_, so it must not outlive the panel.
  std::span<const uint16_t> KeyButtonIds() const override { return keyIds_; }
  void ShowAssignment(const KeyButton& button, const AssignmentDisplay& display) override {
    // Appends instead of replacing, so tests can check the order and number of calls as well as
    // the last display.
    shown.push_back({button, display});
  }
  void UpdateExtraKeyEnabling() override { ++extraKeyUpdates; }
  void EnableApply() override { ++applyEnabled; }

  // The last display shown for a button, or nullopt.
  std::optional<AssignmentDisplay> LastShown(const KeyButton& button) const {
    // Searches from the newest entry back, because a button may have been shown several times.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
      if (it->first == button) return it->second;
    return std::nullopt;
  }

  std::vector<std::pair<KeyButton, AssignmentDisplay>> shown;
  int extraKeyUpdates = 0;
  int applyEnabled = 0;

 private:
  std::vector<uint16_t> keyIds_;
};

// Language texts with readable prompts.
inline keys::MapLanguageTexts PromptTexts() {
  // A prompt ending in an open bracket is followed by a name and a closing bracket, as in "A =
  // key(Esc)", while prompts such as "disabled)" carry their own. The number in a media or
  // function name is the record value plus one: value 7 shows MEDIA_MUTE_8.
  return keys::MapLanguageTexts({
      {"UNKNOWN_KEY", u"Key %d"},
      {"IDS_KEYBOARD_A", u"A"},
      {"IDS_KEYBOARD_ESC", u"Esc"},
      {"IDS_KEYBOARD_MOU_LEFT", u"Left Button"},
      {"MEDIA_MUTE_8", u"Mute"},
      {"MEDIA_MAIL_18", u"Mail"},
      {"KEY_PROMPT_SET", u" = "},
      {"KEY_PROMPT_SINGLE", u"key("},
      {"KEY_PROMPT_MACRO", u"macro("},
      {"KEY_PROMPT_MEDIA", u"media("},
      {"KEY_PROMPT_FUNCTION", u"function("},
      {"KEY_PROMPT_DISABLED", u"disabled)"},
      {"KEY_PROMPT_STOP_MACRO", u"stop)"},
      {"KEY_PROMPT_PROGRAM", u"program)"},
      {"KEY_PROMPT_TEXT", u"text)"},
      {"FUNC_KEY_DESC1", u"F-one"},
      {"FUNC_KEY_DESC11", u"F-eleven"},
  });
}

// isNew marks a macro as added in the editor, which lets a commit tell a reused id from the old
// macro that had it.
inline MacroRecord Macro(uint16_t id, std::u16string name, bool isNew = false) {
  MacroRecord record;
  record.id = id;
  record.name = std::move(name);
  record.newFlag = isNew ? 1 : 0;
  record.steps = {{0, 0x01E, kMacroPress}, {10, 0x01E, kMacroRelease}};
  return record;
}

// Serves both as input and as the expected record after a commit.
inline KeyAssignment MacroAssignment(uint32_t id) {
  KeyAssignment record;
  record.SetKind(AssignmentKind::Macro);
  record.extra = 1;
  record.value = id;
  return record;
}

}  // namespace vardex::hostmodel::testing
