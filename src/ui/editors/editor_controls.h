// The controls of the key editor and its macro section, named once: the skin key that places each
// one in the editor's skin file ("" for the two the skin gives no place) and the object name it
// carries for tests, style sheets and accessibility tools.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vardex::ui::editors {

enum class EditorControl : uint8_t {
  // The key part.
  PagePicture,
  TitlePicture,
  OnScreenKeyboard,
  Clear,
  PageKey,
  PageMacro,
  PageMedia,
  PageFunction,
  Ok,
  Cancel,
  Apply,
  KeyName,
  MediaList,
  FunctionList,
  MouseList,
  KeyboardBox,
  MouseBox,
  KeyboardLabel,
  MouseLabel,
  HintLabel,
  SingleLabel,
  MediaLabel,
  FunctionLabel,
  // The macro section.
  MacroAdd,
  MacroDelete,
  MacroList,
  MacroNameLabel,
  StepList,
  Record,
  StepDelete,
  StepClear,
  StepTop,
  StepUp,
  StepDown,
  StepBottom,
  RecordDelay,
  RecordDelayLabel,
  Cycles,
  CyclesLabel,
};

struct EditorControlSpec {
  EditorControl control;
  std::string_view skinKey;  // "BUTTONINFO" rectangle of Composite.ini; "" when it has none
  const char* name;          // the widget's object name
};

// One entry per control, in the order the editor's skin file lists them.
inline constexpr EditorControlSpec kEditorControls[] = {
    {EditorControl::PagePicture, "CONTROL_MASK", "page-picture"},
    {EditorControl::TitlePicture, "CONTROL_TITLE", "title-picture"},
    {EditorControl::OnScreenKeyboard, "CONTROL_OSK", "on-screen-keyboard"},
    {EditorControl::Clear, "CONTROL_CLEAR", "clear"},
    {EditorControl::PageKey, "CONTROL_KEY", "page-key"},
    {EditorControl::PageMacro, "CONTROL_MACRO", "page-macro"},
    {EditorControl::PageMedia, "CONTROL_MEDIA", "page-media"},
    {EditorControl::PageFunction, "CONTROL_FUNCTION", "page-function"},
    {EditorControl::Ok, "CONTROL_OK", "ok"},
    {EditorControl::Cancel, "CONTROL_CANCEL", "cancel"},
    {EditorControl::MacroAdd, "FUNC_MACRO_ADD", "macro-add"},
    {EditorControl::MacroDelete, "FUNC_MACRO_DELETE", "macro-delete"},
    {EditorControl::Record, "FUNC_MACRO_RECORD", "record"},
    {EditorControl::StepDelete, "FUNC_MACRO_DELETE2", "step-delete"},
    {EditorControl::StepClear, "FUNC_MACRO_CLEAR", "step-clear"},
    {EditorControl::StepTop, "FUNC_MACRO_UP_TOP", "step-top"},
    {EditorControl::StepUp, "FUNC_MACRO_UP", "step-up"},
    {EditorControl::StepDown, "FUNC_MACRO_DOWN", "step-down"},
    {EditorControl::StepBottom, "FUNC_MACRO_DOWN_BOTTOM", "step-bottom"},
    {EditorControl::RecordDelay, "FUNC_MACRO_RECORD_DELAY", "record-delay"},
    {EditorControl::RecordDelayLabel, "FUNC_MACRO_RECORD_DELAY2", "record-delay-label"},
    {EditorControl::MacroList, "FUNC_MACRO_LIST", "macro-list"},
    {EditorControl::StepList, "FUNC_MACRO_LIST2", "step-list"},
    {EditorControl::Cycles, "FUNC_MACRO_CYCLES", "cycles"},
    {EditorControl::CyclesLabel, "FUNC_MACRO_CYCLES_PROMPT", "cycles-label"},
    {EditorControl::SingleLabel, "TISHI_SINGLE_STATIC", "single-label"},
    {EditorControl::MacroNameLabel, "MARCO_NAME_SETTING", "macro-name-label"},
    {EditorControl::HintLabel, "KEY_SETTING", "hint-label"},
    {EditorControl::MediaLabel, "MEDIA_SETTING_TISHI", "media-label"},
    {EditorControl::FunctionLabel, "FUNCTION_KEY_SETTING_TISHI", "function-label"},
    {EditorControl::KeyName, "FUNC_KEY_INPUT", "key-name"},
    {EditorControl::MediaList, "FUNC_MEDIA_SELECT", "media-list"},
    {EditorControl::FunctionList, "FUNC_FUNCTION_SELECT", "function-list"},
    {EditorControl::KeyboardBox, "FUNC_KEY_RADIO_KB", "keyboard-box"},
    {EditorControl::KeyboardLabel, "FUNC_KEY_RADIO_KB_STATIC", "keyboard-label"},
    {EditorControl::MouseBox, "FUNC_KEY_RADIO_MOU", "mouse-box"},
    {EditorControl::MouseLabel, "FUNC_KEY_RADIO_MOU_STATIC", "mouse-label"},
    {EditorControl::Apply, "", "apply"},           // the skin gives Apply no place; OK applies
    {EditorControl::MouseList, "", "mouse-list"},  // placed under the mouse box
};

// The four page buttons, in the order the skin draws them.
inline constexpr std::array<EditorControl, 4> kPageButtons = {
    EditorControl::PageKey, EditorControl::PageMacro, EditorControl::PageMedia,
    EditorControl::PageFunction};

constexpr const EditorControlSpec& SpecOf(EditorControl control) {
  for (const EditorControlSpec& spec : kEditorControls) {
    if (spec.control == control) return spec;
  }
  return kEditorControls[0];
}

constexpr const char* ControlName(EditorControl control) { return SpecOf(control).name; }

constexpr bool EveryControlListedOnce() {
  for (int c = 0; c <= static_cast<int>(EditorControl::CyclesLabel); ++c) {
    int found = 0;
    for (const EditorControlSpec& spec : kEditorControls) {
      if (spec.control == static_cast<EditorControl>(c)) ++found;
    }
    if (found != 1) return false;
  }
  return true;
}
static_assert(EveryControlListedOnce());

}  // namespace vardex::ui::editors
