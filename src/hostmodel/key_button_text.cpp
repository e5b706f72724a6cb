#include "hostmodel/key_button_text.h"

#include <string>

#include "keys/key_code_table.h"
#include "keys/media_usages.h"
#include "hostmodel/assignment_table.h"
#include "hostmodel/host_model.h"
#include "keys/text_format.h"

namespace vardex::hostmodel {

namespace {

constexpr std::string_view kPromptSet = "KEY_PROMPT_SET";
constexpr std::string_view kPromptSingle = "KEY_PROMPT_SINGLE";
constexpr std::string_view kPromptMacro = "KEY_PROMPT_MACRO";
constexpr std::string_view kPromptMedia = "KEY_PROMPT_MEDIA";
constexpr std::string_view kPromptFunction = "KEY_PROMPT_FUNCTION";
constexpr std::string_view kFunctionDescPrefix = "FUNC_KEY_DESC";

std::u16string kindDetail(const LanguageTexts& texts, const MacroLibrary& macros,
                          const KeyAssignment& record) {
  switch (record.assignmentKind()) {
    case AssignmentKind::SingleKey:
      return texts.getText(kPromptSingle) +
             keys::displayName(texts, static_cast<uint16_t>(record.value & 0xFFFF)) + u")";
    case AssignmentKind::Macro:
      return texts.getText(kPromptMacro) + std::u16string(macros.nameById(record.macroId())) + u")";
    case AssignmentKind::Multimedia:
      return texts.getText(kPromptMedia) +
             keys::displayName(texts, keys::multimediaKey(record.value)) + u")";
    case AssignmentKind::FunctionKey: {
      const std::string key =
          std::string(kFunctionDescPrefix) + std::to_string(uint64_t{record.value} + 1);
      return texts.getText(kPromptFunction) + texts.getText(key) + u")";
    }
    default:
      return {};
  }
}

void showUnassigned(KeyButtonPanel& panel, const LanguageTexts& texts, const KeyButton& button) {
  panel.showAssignment(button, AssignmentDisplay{false, baseNameOf(texts, button)});
}

// Shows every visible button from the records of profile (zero records for an unknown profile).
void showAllButtons(HostModel& model, KeyButtonPanel& panel, const LanguageTexts& texts,
                    int profile) {
  auto guard = model.locks.lockConfig();
  auto show = [&](const KeyButton& button) {
    const KeyAssignment record = model.table.record(profile, button.row());
    panel.showAssignment(button, describeAssignment(texts, model.macros, button, record));
  };
  for (int n = 0; n < kVisibleExtraKeys; ++n) show(KeyButton::extraKey(n));
  for (uint16_t keyId : panel.keyButtonIds()) show(KeyButton::key(keyId));
}

}  // namespace

int KeyButton::row() const {
  if (type == Type::ExtraKey) return kExtraKeyRowBankA + extraPosition;
  return keys::rowOfKey(keyId);
}

std::u16string baseNameOf(const LanguageTexts& texts, const KeyButton& button) {
  if (button.type == KeyButton::Type::ExtraKey) {
    const int position =
        ((button.extraPosition % kExtraKeysPerBank) + kExtraKeysPerBank) % kExtraKeysPerBank;
    return keys::appendDecimal(u"G", position + 1);
  }
  return keys::displayName(texts, button.keyId);
}

AssignmentDisplay describeAssignment(const LanguageTexts& texts, const MacroLibrary& macros,
                                     const KeyButton& button, const KeyAssignment& record) {
  return describeAssignment(texts, macros, baseNameOf(texts, button), record);
}

AssignmentDisplay describeAssignment(const LanguageTexts& texts, const MacroLibrary& macros,
                                     std::u16string baseName, const KeyAssignment& record) {
  AssignmentDisplay display{false, std::move(baseName)};
  if (record.is(AssignmentKind::Default)) return display;
  display.lit = true;
  display.tooltip += texts.getText(kPromptSet);
  display.tooltip += kindDetail(texts, macros, record);
  return display;
}

void refreshKeyButtons(HostModel& model, KeyButtonPanel& panel, const LanguageTexts& texts,
                       int profile) {
  showAllButtons(model, panel, texts, profile);
  panel.updateExtraKeyEnabling();
}

void refreshKeyTooltips(HostModel& model, KeyButtonPanel& panel, const LanguageTexts& texts,
                        int profile) {
  showAllButtons(model, panel, texts, profile);
}

void resetKeyTooltip(KeyButtonPanel& panel, const LanguageTexts& texts, int recordNumber,
                     int profile) {
  for (int n = 0; n < kVisibleExtraKeys; ++n) {
    const KeyButton button = KeyButton::extraKey(n);
    if (hostmodel::recordNumber(profile, button.row()) == recordNumber)
      return showUnassigned(panel, texts, button);
  }
  for (uint16_t keyId : panel.keyButtonIds()) {
    const KeyButton button = KeyButton::key(keyId);
    if (hostmodel::recordNumber(profile, button.row()) == recordNumber)
      return showUnassigned(panel, texts, button);
  }
}

bool resetVisibleKeys(HostModel& model, KeyButtonPanel& panel, const LanguageTexts& texts,
                      int profile) {
  if (profile < 0 || profile >= kProfileSections) return false;
  {
    auto guard = model.locks.lockConfig();
    auto reset = [&](const KeyButton& button) {
      model.table.setRecord(profile, button.row(), KeyAssignment{});
      showUnassigned(panel, texts, button);
    };
    for (int n = 0; n < kVisibleExtraKeys; ++n) reset(KeyButton::extraKey(n));
    for (uint16_t keyId : panel.keyButtonIds()) reset(KeyButton::key(keyId));
  }
  panel.enableApply();
  return true;
}

}  // namespace vardex::hostmodel
