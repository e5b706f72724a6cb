/*
 * Turns key records into what the panel's buttons show: a lit state and a tooltip. A button gives
 * its row, the row and profile give the record, and DescribeAssignment joins the key's name with
 * texts for the record's kind before the panel is told to show them. The reset functions show the
 * bare name without reading a record.
 */
#include "hostmodel/key_button_text.h"

#include <string>

#include "hostmodel/assignment_table.h"
#include "hostmodel/host_model.h"
#include "keys/key_code_table.h"
#include "keys/media_usages.h"
#include "keys/text_format.h"

namespace vardex::hostmodel {

namespace {

// Keys into the language texts; the bracket that KindDetail closes after a name has to be opened
// by those texts.
constexpr std::string_view kPromptSet = "KEY_PROMPT_SET";
constexpr std::string_view kPromptSingle = "KEY_PROMPT_SINGLE";
constexpr std::string_view kPromptMacro = "KEY_PROMPT_MACRO";
constexpr std::string_view kPromptMedia = "KEY_PROMPT_MEDIA";
constexpr std::string_view kPromptFunction = "KEY_PROMPT_FUNCTION";
constexpr std::string_view kFunctionDescPrefix = "FUNC_KEY_DESC";

std::u16string KindDetail(const LanguageTexts& texts, const MacroLibrary& macros,
                          const KeyAssignment& record) {
  switch (record.Kind()) {
    case AssignmentKind::SingleKey:
      return texts.GetText(kPromptSingle) +
             keys::DisplayName(texts, static_cast<uint16_t>(record.value & 0xFFFF)) + u")";
    case AssignmentKind::Macro:
      return texts.GetText(kPromptMacro) + std::u16string(macros.NameById(record.MacroId())) + u")";
    case AssignmentKind::Multimedia:
      return texts.GetText(kPromptMedia) +
             keys::DisplayName(texts, keys::MultimediaKey(record.value)) + u")";
    case AssignmentKind::FunctionKey: {
      // Positions count from 0 and the text keys from 1: value 0 gives "FUNC_KEY_DESC1" and value
      // 10 gives "FUNC_KEY_DESC11". Adding in 64 bits keeps 0xFFFFFFFF from wrapping round to 0.
      const std::string key =
          std::string(kFunctionDescPrefix) + std::to_string(uint64_t{record.value} + 1);
      return texts.GetText(kPromptFunction) + texts.GetText(key) + u")";
    }
    // The kinds that only come from files and backups end the text that "KEY_PROMPT_SET" opened
    // with a word of their own.
    case AssignmentKind::Disabled: return texts.GetText("KEY_PROMPT_DISABLED");
    case AssignmentKind::StopMacro: return texts.GetText("KEY_PROMPT_STOP_MACRO");
    case AssignmentKind::LaunchProgram: return texts.GetText("KEY_PROMPT_PROGRAM");
    case AssignmentKind::TextBlock: return texts.GetText("KEY_PROMPT_TEXT");
    // An unknown kind from a file adds nothing here, yet its button is still lit and shows the
    // opening text.
    default: return {};
  }
}

void ShowUnassigned(KeyButtonPanel& panel, const LanguageTexts& texts, const KeyButton& button) {
  panel.ShowAssignment(button, AssignmentDisplay{false, BaseNameOf(texts, button)});
}

// Shows every visible button from the records of profile (zero records for an unknown profile).
void ShowAllButtons(HostModel& model, KeyButtonPanel& panel, const LanguageTexts& texts,
                    int profile) {
  auto show = [&](const KeyButton& button) {
    const KeyAssignment record = model.table.Record(profile, button.Row());
    panel.ShowAssignment(button, DescribeAssignment(texts, model.macros, button, record));
  };
  for (int n = 0; n < kVisibleExtraKeys; ++n) show(KeyButton::ExtraKey(n));
  for (uint16_t keyId : panel.KeyButtonIds()) show(KeyButton::Key(keyId));
}

}  // namespace

int KeyButton::Row() const {
  // Bank B follows bank A without a gap, so position 9 is row 265, G1 of bank B.
  if (type == Type::ExtraKey) return kExtraKeyRowBankA + extraPosition;
  return keys::RowOfKey(keyId);
}

std::u16string BaseNameOf(const LanguageTexts& texts, const KeyButton& button) {
  if (button.type == KeyButton::Type::ExtraKey) {
    // The second remainder brings negative positions into 0..8: -1 gives 8 and so G9, while 10
    // gives 1 and so G2.
    const int position =
        ((button.extraPosition % kExtraKeysPerBank) + kExtraKeysPerBank) % kExtraKeysPerBank;
    return keys::AppendDecimal(u"G", position + 1);
  }
  return keys::DisplayName(texts, button.keyId);
}

AssignmentDisplay DescribeAssignment(const LanguageTexts& texts, const MacroLibrary& macros,
                                     const KeyButton& button, const KeyAssignment& record) {
  return DescribeAssignment(texts, macros, BaseNameOf(texts, button), record);
}

AssignmentDisplay DescribeAssignment(const LanguageTexts& texts, const MacroLibrary& macros,
                                     std::u16string baseName, const KeyAssignment& record) {
  AssignmentDisplay display{false, std::move(baseName)};
  // Only the kind decides: a G key's default record carries a code in extra and still shows as
  // unlit.
  if (record.Is(AssignmentKind::Default)) return display;
  display.lit = true;
  display.tooltip += texts.GetText(kPromptSet);
  display.tooltip += KindDetail(texts, macros, record);
  return display;
}

void RefreshKeyButtons(HostModel& model, KeyButtonPanel& panel, const LanguageTexts& texts,
                       int profile) {
  ShowAllButtons(model, panel, texts, profile);
  // RefreshKeyTooltips shows the same buttons but leaves this step out.
  panel.UpdateExtraKeyEnabling();
}

void RefreshKeyTooltips(HostModel& model, KeyButtonPanel& panel, const LanguageTexts& texts,
                        int profile) {
  ShowAllButtons(model, panel, texts, profile);
}

// Finds the button by comparing record numbers and stops at the first match. Record 600 is row 88
// of profile 1, so nothing is shown when profile is 0; an unknown profile turns every row into -1,
// which matches no number in 0..2047.
void ResetKeyTooltip(KeyButtonPanel& panel, const LanguageTexts& texts, int recordNumber,
                     int profile) {
  for (int n = 0; n < kVisibleExtraKeys; ++n) {
    const KeyButton button = KeyButton::ExtraKey(n);
    if (hostmodel::RecordNumber(profile, button.Row()) == recordNumber)
      return ShowUnassigned(panel, texts, button);
  }
  for (uint16_t keyId : panel.KeyButtonIds()) {
    const KeyButton button = KeyButton::Key(keyId);
    if (hostmodel::RecordNumber(profile, button.Row()) == recordNumber)
      return ShowUnassigned(panel, texts, button);
  }
}

bool ResetVisibleKeys(HostModel& model, KeyButtonPanel& panel, const LanguageTexts& texts,
                      int profile) {
  if (profile < 0 || profile >= kProfileSections) return false;
  {
    auto reset = [&](const KeyButton& button) {
      // Rows without a button on the panel keep their records, and the text slots are left as they
      // are; PackTextSlots then passes over the slots of reset records because their kind is 0.
      model.table.SetRecord(profile, button.Row(), KeyAssignment{});
      ShowUnassigned(panel, texts, button);
    };
    for (int n = 0; n < kVisibleExtraKeys; ++n) reset(KeyButton::ExtraKey(n));
    for (uint16_t keyId : panel.KeyButtonIds()) reset(KeyButton::Key(keyId));
  }
  panel.EnableApply();
  return true;
}

}  // namespace vardex::hostmodel
