// Key-button texts: the lit state and tooltip of the keyboard view's key buttons, built from the
// assignment records (DescribeAssignment), and the operations that refresh or reset them.
//
// Tooltip: the base name (the display name of the button's key id; "G1".."G9" for extra keys),
// then, for any kind other than Default, "KEY_PROMPT_SET" and by kind:
//   SingleKey    "KEY_PROMPT_SINGLE" + display name of the key id in value + ")"
//   Macro        "KEY_PROMPT_MACRO" + name of the macro with id = low 16 bits of value + ")"
//   Multimedia   "KEY_PROMPT_MEDIA" + display name of the multimedia key at value + ")"
//   FunctionKey  "KEY_PROMPT_FUNCTION" + text of "FUNC_KEY_DESC<value + 1>" + ")"
// Lit: kind other than Default.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "hostmodel/key_assignment.h"
#include "hostmodel/macro_library.h"
#include "keys/language_texts.h"

namespace vardex::hostmodel {

using keys::LanguageTexts;

// The extra-key buttons the keyboard view shows (G1..G9 of bank A).
inline constexpr int kVisibleExtraKeys = 9;

struct KeyButton {
  enum class Type { Key, ExtraKey };
  Type type = Type::Key;
  uint16_t keyId = 0;     // Type::Key: the key the button shows
  int extraPosition = 0;  // Type::ExtraKey: 0..8 bank A, 9..17 bank B

  static KeyButton Key(uint16_t id) { return {Type::Key, id, 0}; }
  static KeyButton ExtraKey(int position) { return {Type::ExtraKey, 0, position}; }
  // The button's row in a profile section (rowOfKey of the key id; 256 + position for G-keys).
  int Row() const;
  friend bool operator==(const KeyButton&, const KeyButton&) = default;
};

struct AssignmentDisplay {
  bool lit = false;
  std::u16string tooltip;
  friend bool operator==(const AssignmentDisplay&, const AssignmentDisplay&) = default;
};

// The name a button's text starts from.
std::u16string BaseNameOf(const LanguageTexts& texts, const KeyButton& button);
// DescribeAssignment for a button.
AssignmentDisplay DescribeAssignment(const LanguageTexts& texts, const MacroLibrary& macros,
                                     const KeyButton& button, const KeyAssignment& record);
// The same from a given base name.
AssignmentDisplay DescribeAssignment(const LanguageTexts& texts, const MacroLibrary& macros,
                                     std::u16string baseName, const KeyAssignment& record);

// What the host model needs of the keyboard view.
class KeyButtonPanel {
 public:
  virtual ~KeyButtonPanel() = default;
  // The key ids of the key buttons (105 in the keyboard view), in button order.
  virtual std::span<const uint16_t> KeyButtonIds() const = 0;
  // Sets a button's lit state and tooltip. Extra keys come as KeyButton::extraKey(0..8).
  virtual void ShowAssignment(const KeyButton& button, const AssignmentDisplay& display) = 0;
  // Re-evaluates which extra-key buttons are enabled (end of RefreshKeyButtons).
  virtual void UpdateExtraKeyEnabling() = 0;
  // Marks changes pending (the Apply button becomes usable).
  virtual void EnableApply() = 0;
};

struct HostModel;

// RefreshKeyButtons: the nine visible extra keys, then the key buttons, from the records of
// profile; then updateExtraKeyEnabling(). A profile outside 0..3 shows every button unassigned.
void RefreshKeyButtons(HostModel& model, KeyButtonPanel& panel, const LanguageTexts& texts,
                       int profile);
// RefreshKeyTooltips: the same without updateExtraKeyEnabling().
void RefreshKeyTooltips(HostModel& model, KeyButtonPanel& panel, const LanguageTexts& texts,
                        int profile);
// ResetKeyTooltip: the first button (visible extra keys first) whose record in profile is
// recordNumber shows as unassigned (unlit, base name). Numbers no visible button owns are ignored.
void ResetKeyTooltip(KeyButtonPanel& panel, const LanguageTexts& texts, int recordNumber,
                     int profile);
// ResetVisibleKeys: in profile, zeroes the records of the nine visible extra keys and of the key
// buttons, shows them unassigned and enables Apply. Hidden bank B, other profiles and the text
// slots stay. False, nothing changed, for a profile outside 0..3.
bool ResetVisibleKeys(HostModel& model, KeyButtonPanel& panel, const LanguageTexts& texts,
                      int profile);

}  // namespace vardex::hostmodel
