// The key editor's pages: showing a page with its pictures, controls and capture, the page
// buttons, the keyboard/mouse boxes, Clear, key capture and the on-screen keyboard.
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

#include "keys/key_code_table.h"
#include "keys/key_ids.h"
#include "platform/qt/message_box_service.h"
#include "session/language_session.h"
#include "skin/qt/picture_button.h"
#include "ui/editors/key_editor.h"
#include "ui/editors/macro_section.h"

namespace vardex::ui::editors {

namespace {

using hostmodel::AssignmentKind;

// Picture sets of the editor's skin, in the order the catalogue lists them.
constexpr int kSetKey = 0;
constexpr int kSetMacro = 1;
constexpr int kSetMacroOnly = 2;
constexpr int kSetMedia = 3;
constexpr int kSetFunction = 4;

constexpr uint8_t kVkTab = 0x09;

bool IsNavigationKey(const platform::qt::KeyStroke& stroke) {
  switch (stroke.virtualKey) {
    case 0x09:  // Tab
    case 0x0D:  // Return
    case 0x1B:  // Escape
    case 0x20:  // Space
    case 0x25:  // the arrows
    case 0x26:
    case 0x27:
    case 0x28: return true;
    default: return false;
  }
}

bool IsCtrlTab(const platform::qt::KeyStroke& stroke) {
  return stroke.virtualKey == kVkTab && stroke.controlHeld;
}

// The index is also the row of the mouse list, because ShowPage passes it straight to
// setCurrentIndex; -1 means the key id is not a mouse key.
int MouseIndexOf(uint16_t keyId) {
  for (size_t i = 0; i < kMouseKeys.size(); ++i) {
    if (kMouseKeys[i] == keyId) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// The page follows from kind_, so callers set kind_ first. With `opening` true the controls are
// filled from initialValue_; on a later page switch they keep what the user left in them, apart
// from the macro choice made by FirstSwitch.
void KeyEditor::ShowPage(bool opening) {
  const EditorPage page = PageOf(kind_);
  const bool macro = page == EditorPage::Macro;
  const bool media = page == EditorPage::Media;
  const bool function = page == EditorPage::Function;
  const bool single = page == EditorPage::Key;
  if (macro) {
    SkinPage(macroOnly_ ? kSetMacroOnly : kSetMacro);
    SetCapturing(false);
    if (opening) {
      // Only the low 16 bits name the macro: a value of 0x00020005 looks for id 5.
      macros_->ChooseById(static_cast<uint16_t>(initialValue_ & 0xFFFF));
    } else if (!macroPageShown_) {
      // Runs on the first switch to this page only. macroPageShown_ then keeps later visits from
      // replacing the macro the user has chosen.
      macros_->FirstSwitch(initialValue_);
    }
    macroPageShown_ = true;
  } else if (media || function) {
    SkinPage(media ? kSetMedia : kSetFunction);
    SetCapturing(false);
    macros_->StopRecording();
    QComboBox* list = media ? mediaList_ : functionList_;
    // The stored value is a row of the list. With 5 entries, 4 picks the last one, while 5 is out
    // of range and leaves the current row alone.
    if (opening && initialValue_ < static_cast<uint32_t>(list->count()))
      list->setCurrentIndex(static_cast<int>(initialValue_));
  } else {
    SkinPage(kSetKey);
    macros_->StopRecording();
    SetCapturing(true);
    if (opening) {
      capturedKey_ = static_cast<uint16_t>(initialValue_);
      const int mouse = MouseIndexOf(capturedKey_);
      const bool singleKey = kind_ == AssignmentKind::SingleKey;
      if (singleKey && mouse >= 0) {
        mouseList_->setCurrentIndex(mouse);
        SetKeyboardMode(false);
      } else {
        if (singleKey && capturedKey_ != 0) {
          keyName_->setText(QString::fromStdU16String(
              keys::DisplayName(context_.language.Texts(), capturedKey_)));
        } else if (singleKey) {
          keyName_->clear();
        }
        SetKeyboardMode(true);
      }
    }
  }
  macros_->SetVisible(macro);
  for (EditorControl control : {EditorControl::MediaList, EditorControl::MediaLabel})
    Control(control)->setVisible(media);
  for (EditorControl control : {EditorControl::FunctionList, EditorControl::FunctionLabel})
    Control(control)->setVisible(function);
  for (EditorControl control :
       {EditorControl::KeyName, EditorControl::MouseList, EditorControl::KeyboardBox,
        EditorControl::MouseBox, EditorControl::KeyboardLabel, EditorControl::MouseLabel,
        EditorControl::SingleLabel})
    Control(control)->setVisible(single && !macroOnly_);
  // Only the single-key page's picture draws Clear and the on-screen keyboard button.
  for (EditorControl control : {EditorControl::Clear, EditorControl::OnScreenKeyboard})
    Control(control)->setVisible(single);
  // The loops above show the media and function labels by page alone, so the macro-only editor has
  // to hide them afterwards.
  for (EditorControl control :
       {EditorControl::MediaLabel, EditorControl::FunctionLabel, EditorControl::SingleLabel})
    if (macroOnly_) Control(control)->hide();
  Button(EditorControl::PageKey)->SetSelected(single);
  Button(EditorControl::PageMacro)->SetSelected(macro);
  Button(EditorControl::PageMedia)->SetSelected(media);
  Button(EditorControl::PageFunction)->SetSelected(function);
  // The macro page names no control here, so on that page the focus is left where it is.
  QWidget* focus = nullptr;
  if (single) focus = keyName_;
  if (media) focus = mediaList_;
  if (function) focus = functionList_;
  if (focus != nullptr) focus->setFocus();
  UpdateOkButton();
}

// Keeps the two boxes opposite to each other and enables only the input that belongs to the ticked
// one.
void KeyEditor::SetKeyboardMode(bool keyboard) {
  keyboardBox_->setChecked(keyboard);
  mouseBox_->setChecked(!keyboard);
  keyName_->setEnabled(keyboard);
  mouseList_->setEnabled(!keyboard);
}

// The page and the macro recorder share one capture. Turning the page's own capturing off must not
// stop it while a recording runs, or the recorder would get no more strokes.
void KeyEditor::SetCapturing(bool on) {
  capturing_ = on;
  if (capturing_ || macros_->Recording()) {
    capture_->Start();
  } else {
    capture_->Stop();
  }
}

// The result tells whether the stroke is used up here. A running recording comes first, so the
// single-key page never sees strokes meant for a macro.
bool KeyEditor::OnStroke(const platform::qt::KeyStroke& stroke) {
  if (macros_->Recording()) return macros_->OnRecordStroke(stroke);
  if (!capturing_) return false;
  // With the focus on another control than the key field, the keys that work controls (Tab,
  // Space, Return, Escape, the arrows) work it; every other key is still captured.
  QWidget* focus = focusWidget();
  if (focus != nullptr && focus != keyName_ && IsNavigationKey(stroke)) return false;
  if (IsCtrlTab(stroke)) {
    // Ctrl+Tab and Ctrl+Shift+Tab leave the field, as they leave any field that takes Tab; the
    // Ctrl captured on the way is given back.
    if (stroke.press) {
      if (previousCapture_ &&
          (capturedKey_ == keys::kKeyLeftCtrl || capturedKey_ == keys::kKeyRightCtrl)) {
        // Copied out before the reset, which empties the optional. With A in the field, pressing
        // Ctrl makes Take store A as the previous key, and the Tab that follows puts A back; a
        // previous value of 0 means no key and empties the field.
        const uint16_t previous = *previousCapture_;
        previousCapture_.reset();
        capturedKey_ = previous;
        keyName_->setText(previous == 0 ? QString()
                                        : QString::fromStdU16String(keys::DisplayName(
                                              context_.language.Texts(), previous)));
      }
      // The stroke is consumed, so the focus has to be moved by hand: true goes forward, and a
      // held Shift turns it into false for backward.
      focusNextPrevChild(!QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    }
    return true;
  }
  // Taking and consuming are separate answers: an auto-repeated press of a letter is consumed so
  // that it does nothing else, but it is not taken again.
  const CaptureOutcome outcome = CaptureStroke(stroke, KeyboardMode());
  if (outcome.taken) Take(*outcome.taken);
  return outcome.consume;
}

void KeyEditor::Take(uint16_t keyId) {
  // Windows keys and Print Screen are taken on press and again on release. Without this test the
  // second take would overwrite the previous key with the key itself.
  if (keyId != capturedKey_) previousCapture_ = capturedKey_;
  capturedKey_ = keyId;
  keyName_->setText(QString::fromStdU16String(keys::DisplayName(context_.language.Texts(), keyId)));
  kind_ = AssignmentKind::SingleKey;
  SetDirty(true);
}

void KeyEditor::ChoosePage(EditorPage page) {
  AssignmentKind target = AssignmentKind::SingleKey;
  switch (page) {
    case EditorPage::Key:
      // The key page offers both of its kinds already when either is edited.
      if (kind_ == AssignmentKind::Default || kind_ == AssignmentKind::SingleKey) return;
      break;
    case EditorPage::Macro: target = AssignmentKind::Macro; break;
    case EditorPage::Media: target = AssignmentKind::Multimedia; break;
    case EditorPage::Function: target = AssignmentKind::FunctionKey; break;
  }
  // Choosing the page already shown changes nothing, so the editor is not marked as changed.
  if (target == kind_) return;
  // Must come before ShowPage, which works out the page from kind_.
  kind_ = target;
  ShowPage(false);
  SetDirty(true);
}

void KeyEditor::ChooseKeyboardMode(bool keyboard) {
  SetKeyboardMode(keyboard);
  kind_ = AssignmentKind::SingleKey;
  SetDirty(true);
}

// From another page, ChoosePage first brings up the key page with kind SingleKey, which is then
// turned into Default. If the kind is Default already, ChoosePage returns at once and the test
// below ends the method without marking a change.
void KeyEditor::OnClear() {
  ChoosePage(EditorPage::Key);
  if (kind_ != AssignmentKind::SingleKey) return;
  keyName_->clear();
  kind_ = AssignmentKind::Default;
  SetKeyboardMode(true);
  SetDirty(true);
}

void KeyEditor::OnOnScreenKeyboard() {
  const auto result =
      platform::qt::StartOnScreenKeyboard(context_.shell, context_.onScreenKeyboard);
  if (result == platform::qt::OnScreenKeyboardResult::NoneInstalled ||
      result == platform::qt::OnScreenKeyboardResult::StartFailed) {
    context_.messages.ShowMessage(Text("COMPOSITE_OSK_MISSING"), this);
  }
}

}  // namespace vardex::ui::editors
