/*
 * Carries one opening of the key editor from a control id to a stored record. Begin turns the
 * control into a record row, and Initialise loads that row of the active profile into kind_ and
 * resets what the last opening left. Apply writes kind_ and the page's choice back to the same
 * row; Finish takes the opening back and ends the dialog. openCount_ ties these together: Begin
 * refuses while it is above zero, and accept and reject fall through to plain QDialog behaviour
 * once it is zero.
 */
#include "ui/editors/key_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "device/active_profile.h"
#include "hostmodel/host_model.h"
#include "hostmodel/key_button_text.h"
#include "keys/key_ids.h"
#include "platform/qt/message_box_service.h"
#include "session/language_session.h"
#include "skin/core/skin_catalogue.h"
#include "skin/qt/picture_button.h"
#include "skin/qt/skin_placement.h"
#include "ui/editors/macro_section.h"
#include "ui/main/control_ids.h"
#include "ui/main/key_table.h"

namespace vardex::ui::editors {

namespace {

std::filesystem::path EditorSkinFile(const std::filesystem::path& folder) {
  return folder / std::string(skin::WindowSkin(skin::WindowId::Composite).iniFile);
}

using hostmodel::AssignmentKind;

// Kinds the editor shows and stores; others only arrive from files and backups.
bool EditorKind(AssignmentKind kind) {
  return kind == AssignmentKind::Default || kind == AssignmentKind::SingleKey ||
         kind == AssignmentKind::Macro || kind == AssignmentKind::Multimedia ||
         kind == AssignmentKind::FunctionKey;
}

}  // namespace

EditorPage PageOf(AssignmentKind kind) {
  switch (kind) {
    case AssignmentKind::Macro: return EditorPage::Macro;
    case AssignmentKind::Multimedia: return EditorPage::Media;
    case AssignmentKind::FunctionKey: return EditorPage::Function;
    default: return EditorPage::Key;
  }
}

// The base class is initialised before context_, so it reads skinFolder from the parameter while
// that still holds its value; the move comes after.
KeyEditor::KeyEditor(KeyEditorContext context, QWidget* parent)
    : skin::SkinnedDialog(parent, EditorSkinFile(context.skinFolder), context.skinFolder),
      context_(std::move(context)) {
  setWindowFlag(Qt::Dialog);
  CreateControls();
  macros_ = std::make_unique<MacroSection>(MacroSectionContext{
      context_.session.Model(), context_.language.Texts(), context_.language.Settings(),
      context_.messages, *this, [this] { SetDirty(true); },
      [this](bool /*recording*/) { SetCapturing(capturing_); }});
  // OK follows the choice of a macro on the macro page.
  if (auto* list = qobject_cast<QComboBox*>(macros_->Control(EditorControl::MacroList)))
    connect(list, &QComboBox::currentIndexChanged, this, [this] { UpdateOkButton(); });
  // The callback hands each stroke to OnStroke, which works on this object's controls, so the
  // capture is created after them.
  capture_ = std::make_unique<platform::qt::KeyCapture>(
      *this, [this](const platform::qt::KeyStroke& stroke) { return OnStroke(stroke); });
  dialogsClosing_ = context_.session.Signals().dialogsClosing.Connect([this] { CloseIfOpen(); });
}

// Both objects hold callbacks into this editor. They go first, while the controls and the macro
// section those callbacks use still exist.
KeyEditor::~KeyEditor() {
  dialogsClosing_.Reset();
  capture_.reset();
}

QString KeyEditor::Text(const char* key) const {
  return QString::fromStdU16String(context_.language.Texts().GetText(key));
}

// kNotAKey also answers an opening refused because the editor is already open or the base class
// failed to initialise. Otherwise exec() waits in its own event loop until Finish calls done().
int KeyEditor::OpenKeyEditor(int controlId) {
  if (!Begin(controlId)) return kNotAKey;
  return exec();
}

bool KeyEditor::Begin(int controlId) {
  if (IsOpen()) return false;
  macroOnly_ = controlId == kMacroOnlyControl;
  // G keys count from 1 and 0 means no G key, so g = 3 gives row kExtraKeyRowBankA + 2.
  if (const int g = GKeyOfControl(controlId); g != 0) {
    recordRow_ = hostmodel::kExtraKeyRowBankA + g - 1;
  } else if (const auto key = ViewKeyOfControl(controlId)) {
    recordRow_ = keys::RowOfKey(key->keyId);
  } else {
    return false;
  }
  // Kept for the whole opening: PlaceBesideButton finds the key by it, and Finish uses it to take
  // the edited look away again.
  control_ = controlId;
  context_.keys.ShowEditing(control_, true);
  if (!Initialise()) return false;
  // Modal to the main window only: the tray icon and its menu stay usable while it is open.
  setWindowModality(Qt::WindowModal);
  show();
  return true;
}

bool KeyEditor::Initialise() {
  if (!SkinnedDialog::Initialise()) return false;
  // Counted only after the base class has succeeded; Finish takes back this one count and the
  // matching EditorOpened.
  ++openCount_;
  context_.session.EditorOpened();
  macros_->Load();
  PlaceControls();
  FillLists();
  if (auto* cycles = qobject_cast<QLineEdit*>(Control(EditorControl::Cycles))) cycles->setText("1");
  macros_->StopRecording();
  const int profile = context_.session.Active().Get();
  const auto record = hostmodel::ReadRecord(context_.session.Model(), profile, recordRow_);
  // A row without a record opens as Default with value 0.
  kind_ = record ? record->Kind() : AssignmentKind::Default;
  initialValue_ = record ? record->value : 0;
  macroPageShown_ = false;
  // The object is reused: nothing of the last opening's key stays in the field.
  keyName_->clear();
  previousCapture_.reset();
  // TitlePicture is in the list only to be disabled. The other four are enabled, except in
  // macro-only mode.
  for (EditorControl control :
       {EditorControl::PageKey, EditorControl::PageMedia, EditorControl::PageFunction,
        EditorControl::TitlePicture, EditorControl::Clear})
    Button(control)->setEnabled(!macroOnly_ && control != EditorControl::TitlePicture);
  Button(EditorControl::PagePicture)->setEnabled(false);
  // Must precede ShowPage, because the page follows from kind_. It replaces whatever kind the
  // record had.
  if (macroOnly_) kind_ = AssignmentKind::Macro;
  capturedKey_ = 0;
  ShowPage(true);
  SetDirty(false);
  PlaceBesideButton();
  skin::OrderTabsByPosition(*this);
  ApplyFonts();
  ApplyTexts();
  return true;
}

void KeyEditor::SetDirty(bool dirty) {
  dirty_ = dirty;
  Button(EditorControl::Apply)->setEnabled(dirty);
  UpdateOkButton();
}

// An empty macro list does not count as missing: with 0 macros OK stays enabled and Apply stores
// Default, while with 3 macros and index -1 it is disabled.
bool KeyEditor::MacroMissing() const {
  return kind_ == AssignmentKind::Macro && macros_->MacroCount() > 0 && macros_->ChosenIndex() < 0;
}

void KeyEditor::UpdateOkButton() {
  // The macro page stores a macro only once one is chosen; until then OK cannot be pressed.
  if (skin::PictureButton* ok = Button(EditorControl::Ok)) ok->setEnabled(!MacroMissing());
}

bool KeyEditor::KeyboardMode() const { return keyboardBox_->isChecked(); }

bool KeyEditor::Apply() {
  const int profile = context_.session.Active().Get();
  if (profile < 0 || profile >= hostmodel::kProfileSections) {
    context_.messages.ShowMessage(Text("APPLY_PROMPT"), this);
    return false;
  }
  if (MacroMissing()) return false;  // no macro 0 is ever stored
  macros_->FinishEditing();
  // The list is committed before the record is built, since the macro id below is looked up in the
  // model by its position.
  context_.session.CommitMacroList(macros_->WorkingForCommit());
  const auto old = hostmodel::ReadRecord(context_.session.Model(), profile, recordRow_);
  hostmodel::KeyAssignment record = old.value_or(hostmodel::KeyAssignment{});
  // For these kinds the record is rebuilt: value starts at 0, extra is derived from the row, and
  // the text held under the record number is released, so nothing of the previous kind stays
  // behind.
  if (EditorKind(kind_)) {
    record.SetKind(kind_);
    record.extra = hostmodel::ExtraKeyCode(recordRow_);
    record.value = 0;
    { context_.session.Model().strings.Release(hostmodel::RecordNumber(profile, recordRow_)); }
    switch (kind_) {
      case AssignmentKind::SingleKey:
        if (KeyboardMode()) {
          record.value = capturedKey_;
          // No captured key, or the key's own one, means the key keeps its own function.
          if (capturedKey_ == 0 || keys::RowOfKey(capturedKey_) == recordRow_)
            record.SetKind(hostmodel::AssignmentKind::Default);
        } else {
          // Position 3 stores 0x161. No selection (-1) is raised to 0 and stores 0x171.
          record.value = kMouseKeys[static_cast<size_t>(std::max(0, mouseList_->currentIndex()))];
        }
        break;
      case AssignmentKind::Macro:
        if (macros_->MacroCount() == 0) {
          record.SetKind(hostmodel::AssignmentKind::Default);
        } else {
          // The record keeps the macro's id, not its position; extra now holds the cycle count
          // instead of the key code set above.
          record.value =
              hostmodel::MacroIdAtPositionLocked(context_.session.Model(), macros_->ChosenIndex());
          record.extra = macros_->CycleCount();
        }
        break;
      case AssignmentKind::Multimedia:
        // The list position is stored, not a key id, so the order in which FillLists adds the
        // entries is part of the stored data.
        record.value = static_cast<uint32_t>(mediaList_->currentIndex());
        break;
      case AssignmentKind::FunctionKey:
        record.value = static_cast<uint32_t>(functionList_->currentIndex());
        break;
      default: break;  // cleared: Default
    }
  }
  // A kind the editor does not offer stays as it was loaded, value and text included.
  hostmodel::WriteRecord(context_.session.Model(), profile, recordRow_, record);
  SetDirty(false);
  context_.session.KeyRecordStored();
  return true;
}

// The count drops before EditorClosed and done() run, so a close request arriving from either
// finds the editor closed and cannot run these steps twice.
void KeyEditor::Finish(int result) {
  SetCapturing(false);
  macros_->Discard();
  capture_->Stop();
  SetDirty(false);
  const bool wasOpen = openCount_ > 0;
  if (wasOpen) --openCount_;
  if (wasOpen) context_.session.EditorClosed();
  context_.keys.ShowEditing(control_, false);
  done(result);
}

void KeyEditor::CloseIfOpen() {
  if (IsOpen()) reject();
}

void KeyEditor::accept() {
  if (!IsOpen()) return QDialog::accept();
  // When Apply refuses, the dialog stays open with the edit as it was.
  if (Apply()) Finish(QDialog::Accepted);
}

void KeyEditor::reject() {
  if (!IsOpen()) return QDialog::reject();
  macros_->StopRecording();
  Finish(QDialog::Rejected);
}

bool KeyEditor::event(QEvent* event) {
  // Enter never confirms the dialog. Escape cancels it, as the Cancel button does, wherever a
  // key is not being captured (the captured Escape is a key to assign).
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    if (key == Qt::Key_Escape) {
      // Only the press cancels, but the release is swallowed too. During a macro recording neither
      // has an effect here.
      if (event->type() == QEvent::KeyPress && !macros_->Recording()) reject();
      return true;
    }
  }
  return SkinnedDialog::event(event);
}

void KeyEditor::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) return;
  if (key == Qt::Key_F1 || key == Qt::Key_Help) {
    if (!macros_->Recording()) emit HelpRequested();
    return;
  }
  SkinnedDialog::keyPressEvent(event);
}

}  // namespace vardex::ui::editors
