// The key editor's controls: creation, placement from the skin file, page pictures, language
// texts and fonts.
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "keys/key_code_table.h"
#include "keys/media_usages.h"
#include "session/language_session.h"
#include "skin/core/skin_catalogue.h"
#include "skin/qt/picture_button.h"
#include "skin/qt/skin_fonts.h"
#include "skin/qt/skin_placement.h"
#include "skin/qt/state_canvas.h"
#include "ui/editors/editor_placement.h"
#include "ui/editors/key_editor.h"
#include "ui/editors/macro_section.h"

namespace vardex::ui::editors {

namespace {

// A drop-down list keeps one line's height; its skin rectangle also counts the open list.
constexpr int kComboHeight = 26;
// Pixels between the bottom of the mouse box and the mouse list.
constexpr int kMouseListGap = 10;
// ApplyFonts passes these five to SetTextStyle one by one in this order, so entries cannot be
// moved or dropped on their own.
const QColor kCaptionColours[] = {QColor(255, 255, 255), QColor(255, 130, 0), QColor(255, 155, 4),
                                  QColor(127, 127, 127), QColor(255, 255, 255)};

// Returns a copy, which SkinPage may change without touching the catalogue. A key the catalogue
// does not list gives empty slots.
skin::LookSlots LooksOf(std::string_view key) {
  for (const skin::SkinKeySpec& spec : skin::WindowSkin(skin::WindowId::Composite).keys) {
    if (spec.key == key) return spec.looks;
  }
  return {};
}

}  // namespace

// Runs once, from the constructor and before macros_ exists, so Control() finds only what make has
// registered by then. The dialog is the Qt parent of each widget and deletes it; controls_ and the
// member pointers merely refer to them.
void KeyEditor::CreateControls() {
  // Registers the widget under its control id, which is how Control() and Button() find it, and
  // names it for lookups by object name.
  const auto make = [this](EditorControl control, QWidget* widget) {
    widget->setObjectName(QString::fromLatin1(ControlName(control)));
    controls_[control] = widget;
  };
  for (EditorControl control :
       {EditorControl::PagePicture, EditorControl::TitlePicture, EditorControl::OnScreenKeyboard,
        EditorControl::Clear, EditorControl::PageKey, EditorControl::PageMacro,
        EditorControl::PageMedia, EditorControl::PageFunction, EditorControl::Ok,
        EditorControl::Cancel, EditorControl::Apply}) {
    make(control, new skin::PictureButton(this));
  }
  // A child hidden explicitly stays hidden when its parent is shown, so the show() in Begin does
  // not bring it back.
  Button(EditorControl::Apply)->hide();  // the skin gives Apply no place; OK applies
  // Keeps the picture at the bottom of the stacking order, so that controls overlapping it stay
  // visible and receive the clicks.
  Button(EditorControl::PagePicture)->lower();
  keyName_ = new QLineEdit(this);
  keyName_->setReadOnly(true);
  mediaList_ = new QComboBox(this);
  functionList_ = new QComboBox(this);
  mouseList_ = new QComboBox(this);
  keyboardBox_ = new QCheckBox(this);
  mouseBox_ = new QCheckBox(this);
  make(EditorControl::KeyName, keyName_);
  make(EditorControl::MediaList, mediaList_);
  make(EditorControl::FunctionList, functionList_);
  make(EditorControl::MouseList, mouseList_);
  make(EditorControl::KeyboardBox, keyboardBox_);
  make(EditorControl::MouseBox, mouseBox_);
  for (EditorControl control :
       {EditorControl::KeyboardLabel, EditorControl::MouseLabel, EditorControl::HintLabel,
        EditorControl::SingleLabel, EditorControl::MediaLabel, EditorControl::FunctionLabel}) {
    make(control, new QLabel(this));
  }
  // The hint has two lines beside the title.
  static_cast<QLabel*>(Control(EditorControl::HintLabel))->setWordWrap(true);
  // Each command of the dialog is the click of its control.
  const auto clicked = [this](EditorControl control, auto command) {
    // The cast is unchecked: the control must already be registered and be a QAbstractButton, as
    // picture buttons and check boxes are.
    connect(static_cast<QAbstractButton*>(Control(control)), &QAbstractButton::clicked, this,
            command);
  };
  clicked(EditorControl::Ok, [this] { accept(); });
  clicked(EditorControl::Cancel, [this] { reject(); });
  clicked(EditorControl::Apply, [this] { Apply(); });
  clicked(EditorControl::Clear, [this] { OnClear(); });
  clicked(EditorControl::OnScreenKeyboard, [this] { OnOnScreenKeyboard(); });
  clicked(EditorControl::PageKey, [this] { ChoosePage(EditorPage::Key); });
  clicked(EditorControl::PageMacro, [this] { ChoosePage(EditorPage::Macro); });
  clicked(EditorControl::PageMedia, [this] { ChoosePage(EditorPage::Media); });
  clicked(EditorControl::PageFunction, [this] { ChoosePage(EditorPage::Function); });
  // clicked() does not fire on setChecked(), so code may set the two boxes without starting a mode
  // change.
  clicked(EditorControl::KeyboardBox, [this] { ChooseKeyboardMode(true); });
  clicked(EditorControl::MouseBox, [this] { ChooseKeyboardMode(false); });
  for (QComboBox* list : {mediaList_, functionList_, mouseList_}) {
    // activated() fires only for a choice by the user, even of the entry already chosen. Filling
    // the lists or setting their index from code therefore does not mark the edit dirty.
    connect(list, &QComboBox::activated, this, [this] { SetDirty(true); });
  }
  // The dark look belongs to the editor's own controls (its direct children) and to what opens
  // inside them (drop-down lists, the step list's cell editors); message boxes and other windows
  // opened from the editor keep the desktop's own colours.
  setObjectName(QStringLiteral("key-editor"));
  // Each rule starts from the object name set just above; changing that name alone would drop the
  // whole look.
  setStyleSheet(QStringLiteral(
      "#key-editor>QLabel{color:rgb(228,228,228);background:transparent;}"
      "#key-editor>QComboBox,#key-editor>QLineEdit,#key-editor>QTableView{"
      "background:#0b0c0e;color:#e4e4e4;border:1px solid #30353d;}"
      "#key-editor>QComboBox QAbstractItemView,#key-editor>QTableView QComboBox,"
      "#key-editor>QTableView QLineEdit,#key-editor>QTableView QSpinBox,"
      "#key-editor>QTableView QComboBox QAbstractItemView{background:#0b0c0e;color:#e4e4e4;"
      "selection-background-color:#ff8200;selection-color:#000000;}"
      "#key-editor>QTableView QHeaderView::section{background:#1b1e23;color:#e4e4e4;border:0;}"
      "#key-editor>QCheckBox{background:transparent;}"
      "#key-editor>QCheckBox::indicator{width:14px;height:14px;border:1px solid #8a929c;"
      "background:#0b0c0e;}"
      "#key-editor>QCheckBox::indicator:checked{background:#ff8200;border-color:#ffb060;}"));
}

// The editor's own controls come first, then the macro section's. Null until the control exists,
// which includes the section's controls while the constructor is still creating the section.
QWidget* KeyEditor::Control(EditorControl control) const {
  if (const auto it = controls_.find(control); it != controls_.end()) return it->second;
  return macros_ ? macros_->Control(control) : nullptr;
}

// Null also for a control that exists but is no picture button; SkinPage and ApplyFonts use this
// to pass over the others while walking the whole control table.
skin::PictureButton* KeyEditor::Button(EditorControl control) const {
  return qobject_cast<skin::PictureButton*>(Control(control));
}

void KeyEditor::PlaceControls() {
  const skin::IniSource& ini = SkinIni();
  for (const EditorControlSpec& entry : kEditorControls) {
    QWidget* widget = Control(entry.control);
    // Picture buttons are left out because SkinPage places them together with their pictures.
    if (entry.skinKey.empty() || widget == nullptr || qobject_cast<skin::PictureButton*>(widget))
      continue;
    const skin::SkinRect rect =
        skin::PlaceControl(*widget, ini, skin::kButtonSection, entry.skinKey);
    // A skin height of 150 becomes 26, while one of 20 stays 20.
    if (qobject_cast<QComboBox*>(widget))
      widget->setGeometry(rect.x, rect.y, rect.w, std::min(rect.h, kComboHeight));
  }
  // The mouse list has no place of its own: under the mouse box, as wide as the key name.
  const QRect mouse = mouseBox_->geometry();
  const QRect name = keyName_->geometry();
  // QRect::bottom() is y + height - 1, hence the + 1. A mouse box at y = 200 with height 14 has
  // bottom 213, so the list starts at 213 + 1 + 10 = 224.
  mouseList_->setGeometry(name.x(), mouse.bottom() + 1 + kMouseListGap, name.width(), kComboHeight);
}

// pictureSet indexes the window's picture sets directly and must be in range. The macro section's
// picture buttons are covered too, since Button() looks there as well.
void KeyEditor::SkinPage(int pictureSet) {
  const skin::WindowSkinSpec& spec = skin::WindowSkin(skin::WindowId::Composite);
  const skin::CanvasSet set = skin::LoadCanvasSet(
      SkinFolder(), spec.sets[static_cast<size_t>(pictureSet)], Background().size());
  for (const EditorControlSpec& entry : kEditorControls) {
    skin::PictureButton* button = Button(entry.control);
    if (entry.skinKey.empty() || button == nullptr) continue;
    skin::LookSlots looks = LooksOf(entry.skinKey);
    // The page button of the shown page is drawn pressed (its selected look).
    if (std::find(kPageButtons.begin(), kPageButtons.end(), entry.control) != kPageButtons.end())
      looks[4] = skin::Pic::Pressed;
    skin::PlaceImageButton(*button, SkinIni(), skin::kButtonSection, entry.skinKey,
                           skin::LooksFrom(set, looks));
  }
}

// Fills the lists in a fixed order that does not depend on the language. Apply stores positions or
// looks them up, so reordering entries here would change the meaning of records already stored.
void KeyEditor::FillLists() {
  const keys::LanguageTexts& texts = context_.language.Texts();
  mediaList_->clear();
  for (const keys::MultimediaEntry& entry : keys::kMultimediaList)
    mediaList_->addItem(QString::fromStdU16String(keys::DisplayName(texts, entry.keyId)));
  functionList_->clear();
  // Text n sits at position n - 1: FUNC_KEY_DESC3 is stored as 2, and the last of the 11 as 10.
  for (int n = 1; n <= 11; ++n)
    functionList_->addItem(Text(("FUNC_KEY_DESC" + std::to_string(n)).c_str()));
  // The five entries stand in the order of kMouseKeys, which Apply indexes with the list's
  // position; both must change together.
  mouseList_->clear();
  for (const char* key :
       {"IDS_KEYBOARD_MOU_LEFT", "IDS_KEYBOARD_MOU_RIGHT", "IDS_KEYBOARD_MOU_MIDDLE",
        "IDS_KEYBOARD_ROLL_UP", "IDS_KEYBOARD_ROLL_DOWN"})
    mouseList_->addItem(Text(key));
  // Each refill ends on the first entry, so a caller that wants to keep a choice must save it
  // beforehand.
  for (QComboBox* list : {mediaList_, functionList_, mouseList_}) list->setCurrentIndex(0);
}

// A closed editor needs nothing here, because the next Initialise fills the lists and sets the
// texts in the language then current.
void KeyEditor::Relabel() {
  if (!IsOpen()) return;
  // Taken before FillLists resets the lists. Positions are enough, because an entry keeps its
  // position in every language.
  const std::array<std::pair<QComboBox*, int>, 3> chosen = {
      {{mediaList_, mediaList_->currentIndex()},
       {functionList_, functionList_->currentIndex()},
       {mouseList_, mouseList_->currentIndex()}}};
  {
    // Clearing and refilling moves the current index away and back. Until this scope ends the
    // lists stay silent, so no listener takes that for a new choice.
    const QSignalBlocker media(mediaList_);
    const QSignalBlocker function(functionList_);
    const QSignalBlocker mouse(mouseList_);
    FillLists();
    for (const auto& [list, index] : chosen) list->setCurrentIndex(index);
  }
  ApplyTexts();
  // Renames only a key that is already shown: an empty field stays empty, and without a captured
  // key there is no name to look up.
  if (!keyName_->text().isEmpty() && capturedKey_ != 0) {
    keyName_->setText(
        QString::fromStdU16String(keys::DisplayName(context_.language.Texts(), capturedKey_)));
  }
}

// Used at each opening and by Relabel, so it sets every text again and depends on macroOnly_ being
// current. The buttons are used without a null check, as CreateControls has made them all.
void KeyEditor::ApplyTexts() {
  const auto label = [this](EditorControl control, const char* key) {
    if (auto* widget = qobject_cast<QLabel*>(Control(control))) widget->setText(Text(key));
  };
  label(EditorControl::HintLabel, macroOnly_ ? "MACRO_EDIT_TISHI" : "KEY_SETTING_TISHI");
  label(EditorControl::KeyboardLabel, "IDS_MACRO_KB_KEY");
  label(EditorControl::MouseLabel, "IDS_MACRO_MOU_KEY");
  label(EditorControl::SingleLabel, "SINGLE_STATIC");
  label(EditorControl::MediaLabel, "MEDIA_EDIT_TISHI");
  label(EditorControl::FunctionLabel, "FUNCTION_TISHI");
  // In macro-only mode these three pages are disabled and lose their captions; the macro page
  // keeps its own.
  Button(EditorControl::PageKey)->setText(macroOnly_ ? QString() : Text("SINGLE_KEY"));
  Button(EditorControl::PageMedia)->setText(macroOnly_ ? QString() : Text("MULTI_MEDIA"));
  Button(EditorControl::PageFunction)->setText(macroOnly_ ? QString() : Text("FUNCTION_KEY"));
  Button(EditorControl::PageMacro)->setText(Text("MACRO_SETTING"));
  Button(EditorControl::Ok)->setText(Text("MACRO_OK"));
  Button(EditorControl::Cancel)->setText(Text("MACRO_CANCLE"));
  // Names for assistive technology: the controls' own labels, and for the page buttons their
  // page even where the macro manager leaves them without a caption.
  Button(EditorControl::PageKey)->setAccessibleName(Text("SINGLE_KEY"));
  Button(EditorControl::PageMedia)->setAccessibleName(Text("MULTI_MEDIA"));
  Button(EditorControl::PageFunction)->setAccessibleName(Text("FUNCTION_KEY"));
  Button(EditorControl::TitlePicture)->setAccessibleName(Text("EDITOR_TITLE"));
  Button(EditorControl::PagePicture)->setAccessibleName(Text("EDITOR_PAGE"));
  keyName_->setAccessibleName(Text("SINGLE_STATIC"));
  keyboardBox_->setAccessibleName(Text("IDS_MACRO_KB_KEY"));
  mouseBox_->setAccessibleName(Text("IDS_MACRO_MOU_KEY"));
  mouseList_->setAccessibleName(Text("IDS_MACRO_MOU_KEY"));
  mediaList_->setAccessibleName(Text("MEDIA_EDIT_TISHI"));
  functionList_->setAccessibleName(Text("FUNCTION_TISHI"));
  // Clear and the on-screen keyboard button get no caption here, so the tooltip is the text that
  // explains them.
  Button(EditorControl::Clear)->SetTooltipText(Text("COMPOSITE_PROMPT_CLEAR"));
  Button(EditorControl::OnScreenKeyboard)->SetTooltipText(Text("COMPOSITE_PROMPT_OSK"));
  macros_->RefreshTexts();
}

// Where the red dot of the record button's picture ends, from the button's left edge.
constexpr int kRecordDotEnd = 18;

// Later calls override earlier ones: first 9 points for each button with a skin place, then the
// page buttons, then the record button. Moving the general loop to the end would undo the two
// special sizes.
void KeyEditor::ApplyFonts() {
  const QString face = QStringLiteral("Arial Unicode MS");
  // Does nothing for a control that is no picture button, so the loop below can pass the whole
  // table.
  const auto style = [&](EditorControl control, int points) {
    if (skin::PictureButton* button = Button(control))
      button->SetTextStyle(true, points, face, kCaptionColours[0], kCaptionColours[1],
                           kCaptionColours[2], kCaptionColours[3], kCaptionColours[4]);
  };
  for (const EditorControlSpec& entry : kEditorControls) {
    if (!entry.skinKey.empty()) style(entry.control, 9);
  }
  // The page captions are one point larger than the rest, except in macro-only mode, where they
  // keep the common 9.
  for (EditorControl page : kPageButtons) style(page, macroOnly_ ? 9 : 10);
  style(EditorControl::Record, 8);
  // The record button's caption stands right of the red dot its picture shows on the left.
  if (skin::PictureButton* record = Button(EditorControl::Record))
    record->SetTextOffsets(kRecordDotEnd, 0, 0, 0);
  const QFont labelFont = skin::SkinFont(face, 10.8);
  // The search goes through nested children too, so labels inside other child widgets of the
  // dialog get the same font.
  for (QLabel* label : findChildren<QLabel*>()) label->setFont(labelFont);
}

// Needs the dialog's final size and control_, so it runs late in Initialise. Without a key button
// the primary screen is used and the rectangle stays empty, which does not matter in macro-only
// mode, where the dialog is centred.
void KeyEditor::PlaceBesideButton() {
  QWidget* key = context_.keys.KeyButton(control_);
  QScreen* screen = key != nullptr ? key->screen() : QGuiApplication::primaryScreen();
  // With no screen at all the dialog stays where it was.
  if (screen == nullptr) return;
  QRect button;
  // EditorPosition expects global coordinates, the same system as the screen's geometry, so the
  // key's corner is mapped out of its own window.
  if (key != nullptr) button = QRect(key->mapToGlobal(QPoint(0, 0)), key->size());
  move(EditorPosition(macroOnly_, button, size(), screen->geometry()));
}

}  // namespace vardex::ui::editors
