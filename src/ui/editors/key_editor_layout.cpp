// The key editor's controls: creation, placement from the skin file, page pictures, language
// texts and fonts.
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>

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
#include "ui/main/keyboard_view.h"
#include "ui/main/main_window.h"

namespace vardex::ui::editors {

namespace {

struct SkinnedControl {
  std::string_view key;
  int id;
};

// One entry per control the editor's skin file places.
constexpr SkinnedControl kSkinnedControls[] = {
    {"CONTROL_MASK", kIdPagePicture},
    {"CONTROL_TITLE", kIdTitlePicture},
    {"CONTROL_OSK", kIdOnScreenKeyboard},
    {"CONTROL_CLEAR", kIdClear},
    {"CONTROL_KEY", kIdPageKey},
    {"CONTROL_MACRO", kIdPageMacro},
    {"CONTROL_MEDIA", kIdPageMedia},
    {"CONTROL_FUNCTION", kIdPageFunction},
    {"CONTROL_OK", kIdEditorOk},
    {"CONTROL_CANCEL", kIdEditorCancel},
    {"FUNC_MACRO_ADD", kIdMacroAdd},
    {"FUNC_MACRO_DELETE", kIdMacroDelete},
    {"FUNC_MACRO_RECORD", kIdRecord},
    {"FUNC_MACRO_DELETE2", kIdStepDelete},
    {"FUNC_MACRO_CLEAR", kIdStepClear},
    {"FUNC_MACRO_UP_TOP", kIdStepTop},
    {"FUNC_MACRO_UP", kIdStepUp},
    {"FUNC_MACRO_DOWN", kIdStepDown},
    {"FUNC_MACRO_DOWN_BOTTOM", kIdStepBottom},
    {"FUNC_MACRO_RECORD_DELAY", kIdRecordDelay},
    {"FUNC_MACRO_RECORD_DELAY2", kIdRecordDelayLabel},
    {"FUNC_MACRO_LIST", kIdMacroList},
    {"FUNC_MACRO_LIST2", kIdStepList},
    {"FUNC_MACRO_CYCLES", kIdCycles},
    {"FUNC_MACRO_CYCLES_PROMPT", kIdCyclesLabel},
    {"TISHI_SINGLE_STATIC", kIdSingleLabel},
    {"MARCO_NAME_SETTING", kIdMacroNameLabel},
    {"KEY_SETTING", kIdHintLabel},
    {"MEDIA_SETTING_TISHI", kIdMediaLabel},
    {"FUNCTION_KEY_SETTING_TISHI", kIdFunctionLabel},
    {"FUNC_KEY_INPUT", kIdKeyName},
    {"FUNC_MEDIA_SELECT", kIdMediaList},
    {"FUNC_FUNCTION_SELECT", kIdFunctionList},
    {"FUNC_KEY_RADIO_KB", kIdKeyboardBox},
    {"FUNC_KEY_RADIO_KB_STATIC", kIdKeyboardLabel},
    {"FUNC_KEY_RADIO_MOU", kIdMouseBox},
    {"FUNC_KEY_RADIO_MOU_STATIC", kIdMouseLabel},
};

// A drop-down list keeps one line's height; its skin rectangle also counts the open list.
constexpr int kComboHeight = 26;
constexpr int kMouseListGap = 10;
const QColor kCaptionColours[] = {QColor(255, 255, 255), QColor(255, 130, 0), QColor(255, 155, 4),
                                  QColor(127, 127, 127), QColor(255, 255, 255)};

skin::LookSlots LooksOf(std::string_view key) {
  for (const skin::SkinKeySpec& spec : skin::WindowSkin(skin::WindowId::Composite).keys) {
    if (spec.key == key) return spec.looks;
  }
  return {};
}

}  // namespace

void KeyEditor::CreateControls() {
  for (int id :
       {kIdPagePicture, kIdTitlePicture, kIdOnScreenKeyboard, kIdClear, kIdPageKey, kIdPageMacro,
        kIdPageMedia, kIdPageFunction, kIdEditorOk, kIdEditorCancel, kIdEditorApply}) {
    auto* button = new skin::PictureButton(this);
    button->setObjectName(QString::number(id));
    buttons_[id] = button;
    controls_[id] = button;
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
  }
  buttons_[kIdEditorApply]->hide();  // the skin gives Apply no place; OK applies
  buttons_[kIdPagePicture]->lower();
  keyName_ = new QLineEdit(this);
  keyName_->setReadOnly(true);
  mediaList_ = new QComboBox(this);
  functionList_ = new QComboBox(this);
  mouseList_ = new QComboBox(this);
  keyboardBox_ = new QCheckBox(this);
  mouseBox_ = new QCheckBox(this);
  const std::pair<int, QWidget*> plain[] = {
      {kIdKeyName, keyName_},     {kIdMediaList, mediaList_},     {kIdFunctionList, functionList_},
      {kIdMouseList, mouseList_}, {kIdKeyboardBox, keyboardBox_}, {kIdMouseBox, mouseBox_}};
  for (const auto& [id, widget] : plain) {
    widget->setObjectName(QString::number(id));
    controls_[id] = widget;
  }
  for (int id : {kIdKeyboardLabel, kIdMouseLabel, kIdHintLabel, kIdSingleLabel, kIdMediaLabel,
                 kIdFunctionLabel}) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::number(id));
    controls_[id] = label;
  }
  // The hint has two lines beside the title.
  static_cast<QLabel*>(controls_[kIdHintLabel])->setWordWrap(true);
  connect(keyboardBox_, &QCheckBox::clicked, this, [this] { OnCommand(kIdKeyboardBox); });
  connect(mouseBox_, &QCheckBox::clicked, this, [this] { OnCommand(kIdMouseBox); });
  for (QComboBox* list : {mediaList_, functionList_, mouseList_}) {
    connect(list, &QComboBox::activated, this, [this] { SetDirty(true); });
  }
  // The dark look belongs to the editor's own controls (its direct children) and to what opens
  // inside them (drop-down lists, the step list's cell editors); message boxes and other windows
  // opened from the editor keep the desktop's own colours.
  setObjectName(QStringLiteral("key-editor"));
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

QWidget* KeyEditor::Control(int id) const {
  if (const auto it = controls_.find(id); it != controls_.end()) return it->second;
  return macros_ ? macros_->Control(id) : nullptr;
}

skin::PictureButton* KeyEditor::Button(int id) const {
  return qobject_cast<skin::PictureButton*>(Control(id));
}

void KeyEditor::PlaceControls() {
  const skin::IniSource& ini = SkinIni();
  for (const SkinnedControl& entry : kSkinnedControls) {
    QWidget* widget = Control(entry.id);
    if (widget == nullptr || qobject_cast<skin::PictureButton*>(widget)) continue;
    const skin::SkinRect rect = skin::PlaceControl(*widget, ini, skin::kButtonSection, entry.key);
    if (qobject_cast<QComboBox*>(widget))
      widget->setGeometry(rect.x, rect.y, rect.w, std::min(rect.h, kComboHeight));
  }
  // The mouse list has no place of its own: under the mouse box, as wide as the key name.
  const QRect mouse = mouseBox_->geometry();
  const QRect name = keyName_->geometry();
  mouseList_->setGeometry(name.x(), mouse.bottom() + 1 + kMouseListGap, name.width(), kComboHeight);
}

void KeyEditor::SkinPage(int pictureSet) {
  const skin::WindowSkinSpec& spec = skin::WindowSkin(skin::WindowId::Composite);
  const skin::CanvasSet set = skin::LoadCanvasSet(
      SkinFolder(), spec.sets[static_cast<size_t>(pictureSet)], Background().size());
  for (const SkinnedControl& entry : kSkinnedControls) {
    skin::PictureButton* button = Button(entry.id);
    if (button == nullptr) continue;
    skin::LookSlots looks = LooksOf(entry.key);
    // The page button of the shown page is drawn pressed (its selected look).
    if (entry.id >= kIdPageKey && entry.id <= kIdPageFunction) looks[4] = skin::Pic::Pressed;
    skin::PlaceImageButton(*button, SkinIni(), skin::kButtonSection, entry.key,
                           skin::LooksFrom(set, looks));
  }
}

void KeyEditor::FillLists() {
  const keys::LanguageTexts& texts = context_.language.Texts();
  mediaList_->clear();
  for (const keys::MultimediaEntry& entry : keys::kMultimediaList)
    mediaList_->addItem(QString::fromStdU16String(keys::DisplayName(texts, entry.keyId)));
  functionList_->clear();
  for (int n = 1; n <= 11; ++n)
    functionList_->addItem(Text(("FUNC_KEY_DESC" + std::to_string(n)).c_str()));
  mouseList_->clear();
  for (const char* key :
       {"IDS_KEYBOARD_MOU_LEFT", "IDS_KEYBOARD_MOU_RIGHT", "IDS_KEYBOARD_MOU_MIDDLE",
        "IDS_KEYBOARD_ROLL_UP", "IDS_KEYBOARD_ROLL_DOWN"})
    mouseList_->addItem(Text(key));
  for (QComboBox* list : {mediaList_, functionList_, mouseList_}) list->setCurrentIndex(0);
}

void KeyEditor::Relabel() {
  if (!IsOpen()) return;
  const std::array<std::pair<QComboBox*, int>, 3> chosen = {
      {{mediaList_, mediaList_->currentIndex()},
       {functionList_, functionList_->currentIndex()},
       {mouseList_, mouseList_->currentIndex()}}};
  {
    const QSignalBlocker media(mediaList_);
    const QSignalBlocker function(functionList_);
    const QSignalBlocker mouse(mouseList_);
    FillLists();
    for (const auto& [list, index] : chosen) list->setCurrentIndex(index);
  }
  ApplyTexts();
  if (!keyName_->text().isEmpty() && capturedKey_ != 0) {
    keyName_->setText(
        QString::fromStdU16String(keys::DisplayName(context_.language.Texts(), capturedKey_)));
  }
}

void KeyEditor::ApplyTexts() {
  const auto label = [this](int id, const char* key) {
    if (auto* widget = qobject_cast<QLabel*>(Control(id))) widget->setText(Text(key));
  };
  label(kIdHintLabel, macroOnly_ ? "MACRO_EDIT_TISHI" : "KEY_SETTING_TISHI");
  label(kIdKeyboardLabel, "IDS_MACRO_KB_KEY");
  label(kIdMouseLabel, "IDS_MACRO_MOU_KEY");
  label(kIdSingleLabel, "SINGLE_STATIC");
  label(kIdMediaLabel, "MEDIA_EDIT_TISHI");
  label(kIdFunctionLabel, "FUNCTION_TISHI");
  Button(kIdPageKey)->setText(macroOnly_ ? QString() : Text("SINGLE_KEY"));
  Button(kIdPageMedia)->setText(macroOnly_ ? QString() : Text("MULTI_MEDIA"));
  Button(kIdPageFunction)->setText(macroOnly_ ? QString() : Text("FUNCTION_KEY"));
  Button(kIdPageMacro)->setText(Text("MACRO_SETTING"));
  Button(kIdEditorOk)->setText(Text("MACRO_OK"));
  Button(kIdEditorCancel)->setText(Text("MACRO_CANCLE"));
  // Names for assistive technology: the controls' own labels, and for the page buttons their
  // page even where the macro manager leaves them without a caption.
  Button(kIdPageKey)->setAccessibleName(Text("SINGLE_KEY"));
  Button(kIdPageMedia)->setAccessibleName(Text("MULTI_MEDIA"));
  Button(kIdPageFunction)->setAccessibleName(Text("FUNCTION_KEY"));
  Button(kIdTitlePicture)->setAccessibleName(Text("EDITOR_TITLE"));
  Button(kIdPagePicture)->setAccessibleName(Text("EDITOR_PAGE"));
  keyName_->setAccessibleName(Text("SINGLE_STATIC"));
  keyboardBox_->setAccessibleName(Text("IDS_MACRO_KB_KEY"));
  mouseBox_->setAccessibleName(Text("IDS_MACRO_MOU_KEY"));
  mouseList_->setAccessibleName(Text("IDS_MACRO_MOU_KEY"));
  mediaList_->setAccessibleName(Text("MEDIA_EDIT_TISHI"));
  functionList_->setAccessibleName(Text("FUNCTION_TISHI"));
  Button(kIdClear)->SetTooltipText(Text("COMPOSITE_PROMPT_CLEAR"));
  Button(kIdOnScreenKeyboard)->SetTooltipText(Text("COMPOSITE_PROMPT_OSK"));
  macros_->RefreshTexts();
}

// Where the red dot of the record button's picture ends, from the button's left edge.
constexpr int kRecordDotEnd = 18;

void KeyEditor::ApplyFonts() {
  const QString face = QStringLiteral("Arial Unicode MS");
  const auto style = [&](int id, int points) {
    if (skin::PictureButton* button = Button(id))
      button->SetTextStyle(true, points, face, kCaptionColours[0], kCaptionColours[1],
                           kCaptionColours[2], kCaptionColours[3], kCaptionColours[4]);
  };
  for (const SkinnedControl& entry : kSkinnedControls) style(entry.id, 9);
  for (int id = kIdPageKey; id <= kIdPageFunction; ++id) style(id, macroOnly_ ? 9 : 10);
  style(kIdRecord, 8);
  // The record button's caption stands right of the red dot its picture shows on the left.
  if (skin::PictureButton* record = Button(kIdRecord))
    record->SetTextOffsets(kRecordDotEnd, 0, 0, 0);
  const QFont labelFont = skin::SkinFont(face, 10.8);
  for (QLabel* label : findChildren<QLabel*>()) label->setFont(labelFont);
}

void KeyEditor::PlaceBesideButton() {
  QWidget* key = context_.window.KeyView().Button(control_);
  QScreen* screen = key != nullptr ? key->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect button;
  if (key != nullptr) button = QRect(key->mapToGlobal(QPoint(0, 0)), key->size());
  move(EditorPosition(macroOnly_, button, size(), screen->geometry()));
}

}  // namespace vardex::ui::editors
