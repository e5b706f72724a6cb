/*
 * Connects the lighting widgets on the main window to session::LightingPanelModel. A user's action
 * goes into the model as one call; the model reports back through the observer methods at the end,
 * and these redraw the widgets from its state, as some of the click handlers also do directly. The
 * constructor creates the widgets hidden, Relabel words them, and Place loads the pictures and
 * sets placed_; until then ShowValues, ShowDirection and ShowVisibility return without drawing. A
 * widget's object name is its control id in decimal, which is how Control() and ShowVisibility
 * find it.
 */
#include "ui/main/lighting_panel.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

#include "devicemodel/key_colour_image.h"
#include "devicemodel/lighting_record.h"
#include "persistence/language.h"
#include "skin/core/skin_catalogue.h"
#include "skin/qt/colour_swatch_button.h"
#include "skin/qt/picture_button.h"
#include "skin/qt/skin_placement.h"
#include "skin/qt/state_canvas.h"
#include "ui/main/control_ids.h"
#include "ui/main/key_table.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/lighting_preview_driver.h"
#include "ui/main/lighting_slider.h"
#include "ui/main/main_window.h"

namespace vardex::ui {
namespace {

namespace dm = devicemodel;
using session::DirectionPictures;

// A picture of each look: the unselected and the selected one.
struct TwoLooks {
  QPixmap off;
  QPixmap on;
};

// The rectangles of one direction picture set: label, left button, right button.
struct DirectionKeys {
  const char* label;
  const char* left;
  const char* right;
};
// Indexed by model_.DirectionSet(), like kDirectionFiles and Pictures::direction, so the rows of
// all three must stay in the same order and cover each value DirectionSet() can return.
constexpr DirectionKeys kDirectionKeys[] = {
    {"CONTROL_BLFXStatic", "CONTROL_BLFXLStaPic", "CONTROL_BLFXRStaPic"},
    {"CONTROL_BLFXStatic2", "CONTROL_BLFXLStaPic2", "CONTROL_BLFXRStaPic2"},
    {"CONTROL_BLFXStatic3", "CONTROL_BLFXLStaPic3", "CONTROL_BLFXRStaPic3"},
};
// Pictures of each set (left = 255, right = 0): vertical arrows for the rows of effect 18 and
// the others, horizontal arrows for the waves of effects 1..3, gather/spread for effect 12.
struct DirectionFiles {
  const char* leftOff;
  const char* leftOn;
  const char* rightOff;
  const char* rightOn;
};
constexpr DirectionFiles kDirectionFiles[] = {
    {"upup.bmp", "updown.bmp", "downup.bmp", "downdown.bmp"},
    {"leftup.bmp", "leftdown.bmp", "rightup.bmp", "rightdown.bmp"},
    {"julong.bmp", "julongdown.bmp", "kuosan.bmp", "kuosandown.bmp"},
};
// Entry k belongs to kOptionKeys[k], to control kIdFirstOption + k and to the model's option k.
// The unselected picture comes first in each pair.
constexpr std::pair<const char*, const char*> kOptionFiles[] = {{"hong.bmp", "hongok.bmp"},
                                                                {"huang.bmp", "huangok.bmp"},
                                                                {"lv.bmp", "lvok.bmp"},
                                                                {"lan.bmp", "lanok.bmp"}};
constexpr const char* kOptionKeys[] = {"CONTROL_HONGPIC", "CONTROL_HUANGPIC", "CONTROL_LVPIC",
                                       "CONTROL_LANPIC"};
constexpr const char* kRgbKeys[] = {"COLOR_R", "COLOR_G", "COLOR_B"};
constexpr int kMaxComponent = 255;

// Captions the window creates and words itself; the panel places and shows them.
struct PlacedLabel {
  int id;
  const char* skinKey;
};
// kIdSecondColourLabel is absent because the panel creates that label itself; Place positions and
// styles it separately. The direction label is listed with the rectangle of set 0, and
// ShowDirection then moves it to the rectangle of the current set.
constexpr PlacedLabel kWindowLabels[] = {
    {kIdLightingLabel, "CONTROL_DengStatic"},     {kIdLightLabel, "CONTROL_LightStatic"},
    {kIdSpeedLabel, "CONTROL_SpeedStatic"},       {kIdSingleColourLabel, "CONTROL_FYYSStatic"},
    {kIdSingleMultiLabel, "CONTROL_FYSJSStatic"}, {kIdGroupColourLabel, "CONTROL_HXysStatic"},
    {kIdGroupMultiLabel, "CONTROL_HXsjsStatic"},  {kIdBaseColourLabel, "CONTROL_USERysStatic"},
    {kIdToolLabel, "CONTROL_USERgjStatic"},       {kIdRgbLabel, "CONTROL_RGBStatic"},
    {kIdDirectionLabel, "CONTROL_BLFXStatic"},    {kIdReportRateLabel, "CONTROL_UsbStatic"}};

constexpr const char* kLabelStyle = "color: #d6dce4; background: transparent;";

QColor ToQColor(dm::Rgb c) { return QColor(c.red, c.green, c.blue); }
// QColor returns each component as 0..255, so the casts lose nothing. Alpha is dropped.
dm::Rgb ToRgb(const QColor& c) {
  return dm::Rgb{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                 static_cast<uint8_t>(c.blue())};
}

// The same pixmap fills all five picture arguments, so what the button shows depends on the
// model's state and not on which of the five it draws.
void ShowPicture(skin::PictureButton& button, const QPixmap& picture) {
  button.SetPictures(0, 0, picture, picture, picture, picture, picture);
}

void ShowLooks(skin::PictureButton& button, const TwoLooks& looks, bool on) {
  ShowPicture(button, on ? looks.on : looks.off);
}

}  // namespace

// The header only declares this type. The destructor is therefore defined in this file, where the
// type is complete, as std::unique_ptr needs that to delete it.
struct LightingPanel::Pictures {
  TwoLooks lightingSwitch;
  TwoLooks multiColour;
  std::array<std::array<TwoLooks, 2>, 3> direction;  // [set][left, right]
  std::array<TwoLooks, 4> options;
  std::array<TwoLooks, 2> tools;  // tool 0, tool 1
  // Indexed by slider position; one set serves both the brightness and the speed slider.
  std::array<QPixmap, LightingSlider::kPositions> levels;
};

// The widgets are created before the panel registers as observer, because the observer methods use
// the widget pointers without checking them for null.
LightingPanel::LightingPanel(MainWindow& window, session::LightingPanelModel& model,
                             const persistence::Language& language)
    : window_(window), model_(model), language_(language), pictures_(std::make_unique<Pictures>()) {
  CreateWidgets();
  model_.SetObserver(this);
}

// Unregisters so that the model holds no pointer to a destroyed panel; the model must therefore
// still exist at this point. The widgets are not deleted here, since the main window owns them as
// their parent.
LightingPanel::~LightingPanel() { model_.SetObserver(nullptr); }

// Each helper creates a hidden child of the window named after its id. The connections use the
// panel as context object, so Qt drops them when the panel is destroyed even if the widgets live
// on.
void LightingPanel::CreateWidgets() {
  QWidget* parent = &window_;
  const auto picture = [&](int id) {
    auto* button = new skin::PictureButton(parent);
    button->setObjectName(QString::number(id));
    button->setCursor(Qt::PointingHandCursor);
    button->hide();
    return button;
  };
  const auto colour = [&](int id) {
    auto* button = new skin::ColourSwatchButton(parent);
    button->setObjectName(QString::number(id));
    button->hide();
    return button;
  };
  const auto combo = [&](int id) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::number(id));
    list->hide();
    return list;
  };
  const auto slider = [&](int id) {
    auto* s = new LightingSlider(parent);
    s->setObjectName(QString::number(id));
    s->hide();
    return s;
  };

  switch_ = picture(kIdLightingSwitch);
  connect(switch_, &QAbstractButton::clicked, this, [this] { OnSwitchClicked(); });

  effectList_ = combo(kIdModeList);
  // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so filling the
  // list or moving its selection from code does not select an effect in the model.
  connect(effectList_, &QComboBox::activated, this,
          [this](int position) { model_.SelectEffectAt(position); });

  brightness_ = slider(kIdBrightnessSlider);
  connect(brightness_, &LightingSlider::PositionMoved, this,
          [this](int position) { model_.MoveBrightnessSlider(position); });
  speed_ = slider(kIdSpeedSlider);
  connect(speed_, &LightingSlider::PositionMoved, this,
          [this](int position) { model_.MoveSpeedSlider(position); });

  directionLeft_ = picture(kIdDirectionLeft);
  directionRight_ = picture(kIdDirectionRight);
  connect(directionLeft_, &QAbstractButton::clicked, this, [this] {
    model_.ChooseDirection(dm::kDirectionLeft);
    ShowDirection();
  });
  connect(directionRight_, &QAbstractButton::clicked, this, [this] {
    model_.ChooseDirection(dm::kDirectionRight);
    ShowDirection();
  });

  singleColour_ = colour(kIdSingleColour);
  // ShowValues is needed here and not just a new swatch colour: both swatches and the
  // red/green/blue edits can show the panel's one colourShown.
  connect(singleColour_, &skin::ColourSwatchButton::ColourChosen, this, [this](const QColor& c) {
    model_.ChooseSingleColour(ToRgb(c));
    ShowValues();
  });
  singleMulti_ = picture(kIdSingleMultiColour);
  connect(singleMulti_, &QAbstractButton::clicked, this, [this] {
    model_.ToggleMultiColour();
    ShowValues();
  });
  groupColour_ = colour(kIdGroupColour);
  connect(groupColour_, &skin::ColourSwatchButton::ColourChosen, this, [this](const QColor& c) {
    model_.ChooseGroupColour(ToRgb(c));
    ShowValues();
  });
  groupMulti_ = picture(kIdGroupMultiColour);
  connect(groupMulti_, &QAbstractButton::clicked, this, [this] {
    model_.ToggleGroupMultiColour();
    ShowValues();
  });

  for (int k = 0; k < 4; ++k) {
    // k is captured by value, so each button keeps its own option number 0..3 after the loop has
    // ended.
    options_[static_cast<size_t>(k)] = picture(kIdFirstOption + k);
    connect(options_[static_cast<size_t>(k)], &QAbstractButton::clicked, this, [this, k] {
      model_.ChooseOption(k);
      ShowValues();
    });
  }

  schemeList_ = combo(kIdSchemeList);
  // The list is editable so that a scheme can be renamed in place. Its items mirror the model's
  // schemes and the item index is the scheme number, so NoInsert is needed to keep Return from
  // adding an item that has no scheme.
  schemeList_->setEditable(true);
  schemeList_->setInsertPolicy(QComboBox::NoInsert);
  schemeList_->lineEdit()->setMaxLength(static_cast<int>(session::kMaxSchemeNameLength));
  connect(schemeList_, &QComboBox::activated, this,
          [this](int scheme) { model_.ChooseScheme(scheme); });
  // textEdited reports typing only. The setText calls in FillSchemeList do not emit it and so
  // never come back as a rename.
  connect(schemeList_->lineEdit(), &QLineEdit::textEdited, this,
          [this](const QString& text) { OnSchemeNameEdited(text); });

  baseColour_ = colour(kIdBaseColour);
  connect(baseColour_, &skin::ColourSwatchButton::ColourChosen, this,
          [this](const QColor& c) { model_.ChooseBaseColour(ToRgb(c)); });
  secondColour_ = colour(kIdSecondColour);
  connect(secondColour_, &skin::ColourSwatchButton::ColourChosen, this,
          [this](const QColor& c) { model_.ChooseSecondColour(ToRgb(c)); });
  secondColourLabel_ = new QLabel(parent);
  secondColourLabel_->setObjectName(QString::number(kIdSecondColourLabel));
  secondColourLabel_->hide();

  toolSecond_ = picture(kIdToolSecond);
  toolBase_ = picture(kIdToolBase);
  connect(toolSecond_, &QAbstractButton::clicked, this,
          [this] { model_.ChooseTool(session::kToolSecondColour); });
  connect(toolBase_, &QAbstractButton::clicked, this,
          [this] { model_.ChooseTool(session::kToolBaseColour); });

  for (int k = 0; k < 3; ++k) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(kIdRed + k));
    edit->setMaxLength(3);
    edit->setAlignment(Qt::AlignCenter);
    // The range goes past 255 on purpose of the clamp in OnRgbEdited: a typed 300 passes the
    // validator and is then turned into 255.
    edit->setValidator(new QIntValidator(0, 999, edit));
    edit->hide();
    rgb_[static_cast<size_t>(k)] = edit;
    connect(edit, &QLineEdit::textEdited, this, [this, k] { OnRgbEdited(k); });
    // Focus leaving the edit (to any control, another window, a hidden window) writes a typed
    // value; Return reaches CommitTypedColour through the window.
    connect(edit, &QLineEdit::editingFinished, this, [this] { CommitTypedColour(); });
  }
}

void LightingPanel::LoadPictures() {
  const std::filesystem::path& folder = window_.SkinFolder();
  const auto load = [&](const char* name) {
    return QPixmap::fromImage(skin::LoadSkinPicture(folder, name));
  };
  Pictures& p = *pictures_;
  p.lightingSwitch = {load("dengup.bmp"), load("dengdown.bmp")};
  p.multiColour = {load("sjsup.bmp"), load("sjsdown.bmp")};
  for (size_t set = 0; set < 3; ++set) {
    const DirectionFiles& files = kDirectionFiles[set];
    p.direction[set] = {TwoLooks{load(files.leftOff), load(files.leftOn)},
                        TwoLooks{load(files.rightOff), load(files.rightOn)}};
  }
  for (size_t k = 0; k < 4; ++k)
    p.options[k] = {load(kOptionFiles[k].first), load(kOptionFiles[k].second)};
  p.tools = {TwoLooks{load("user1up.bmp"), load("user1down.bmp")},
             TwoLooks{load("user2up.bmp"), load("user2down.bmp")}};
  // Levels 0..25: position p of a 0..5 slider shows level 5 p.
  constexpr int kLevelsPerPosition = (skin::kSliderLevels - 1) / (LightingSlider::kPositions - 1);
  // With levels 0..25 and positions 0..5 the step is 25 / 5 = 5, so position 3 loads "15.bmp". The
  // temporary string behind c_str() lives until load has returned.
  for (int position = 0; position < LightingSlider::kPositions; ++position) {
    p.levels[static_cast<size_t>(position)] =
        load(std::to_string(position * kLevelsPerPosition).append(".bmp").c_str());
  }
}

// The pictures are loaded first because the sliders and the final Refresh draw from them. Placing
// needs only the skin's keys and the widgets made by the constructor.
void LightingPanel::Place() {
  LoadPictures();
  const skin::IniSource& skin = window_.SkinIni();
  const auto place = [&](QWidget& control, const char* key) {
    skin::PlaceControl(control, skin, skin::kButtonSection, key);
  };
  place(*switch_, "CONTROL_DengStaPic");
  place(*effectList_, "CONTROL_XGcombox");
  place(*brightness_, "CONTROL_LightSlider");
  place(*speed_, "CONTROL_SpeedSlider");
  place(*singleColour_, "CONTROL_FYYSButton");
  place(*singleMulti_, "CONTROL_FYSJSStaPic");
  place(*groupColour_, "CONTROL_HXysButton");
  place(*groupMulti_, "CONTROL_HXsjsStaPic");
  for (size_t k = 0; k < 4; ++k) place(*options_[k], kOptionKeys[k]);
  place(*schemeList_, "CONTROL_umCombo");
  place(*baseColour_, "CONTROL_USERysButton");
  place(*secondColour_, "CONTROL_USERjsButton");
  place(*secondColourLabel_, "CONTROL_USERjsStatic");
  place(*toolSecond_, "CONTROL_USERgjStaPic1");
  place(*toolBase_, "CONTROL_USERgjStaPic2");
  for (size_t k = 0; k < 3; ++k) place(*rgb_[k], kRgbKeys[k]);
  for (const PlacedLabel& label : kWindowLabels) {
    // An id for which the window has no label is skipped.
    if (QLabel* text = window_.StaticText(label.id)) {
      place(*text, label.skinKey);
      text->setStyleSheet(QString::fromLatin1(kLabelStyle));
      text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
  }
  secondColourLabel_->setStyleSheet(QString::fromLatin1(kLabelStyle));
  secondColourLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  std::array<QPixmap, LightingSlider::kPositions> levels = pictures_->levels;
  brightness_->SetPictures(levels);
  speed_->SetPictures(levels);
  for (skin::ColourSwatchButton* button : {singleColour_, groupColour_, baseColour_, secondColour_})
    button->SetAutomaticColour(Qt::white);
  // Must be set before Refresh, otherwise ShowValues and ShowVisibility would return at once and
  // the controls would stay hidden and without pictures.
  placed_ = true;
  Refresh();
}

void LightingPanel::Relabel(int languageIndex) {
  // Kept because FillEffectList words the effects in this language, and Refresh calls it again
  // later without passing an index.
  languageIndex_ = languageIndex;
  secondColourLabel_->setText(
      QString::fromStdU16String(language_.GetLightText("Color", languageIndex)));
  // The controls whose pictures carry their meaning are named for tooltips and assistive
  // technology.
  const auto text = [&](const char* key) {
    return QString::fromStdU16String(language_.GetText(key, languageIndex));
  };
  const std::pair<skin::PictureButton*, const char*> pictures[] = {
      {switch_, "LIGHT_SWITCH_PROMPT"},
      {directionLeft_, "LIGHT_DIRECTION_LEFT_PROMPT"},
      {directionRight_, "LIGHT_DIRECTION_RIGHT_PROMPT"},
      {singleMulti_, "LIGHT_MULTICOLOUR_PROMPT"},
      {groupMulti_, "LIGHT_MULTICOLOUR_PROMPT"},
      {options_[0], "LIGHT_OPTION1_PROMPT"},
      {options_[1], "LIGHT_OPTION2_PROMPT"},
      {options_[2], "LIGHT_OPTION3_PROMPT"},
      {options_[3], "LIGHT_OPTION4_PROMPT"},
      {toolSecond_, "LIGHT_TOOL_SECOND_PROMPT"},
      {toolBase_, "LIGHT_TOOL_BASE_PROMPT"}};
  for (const auto& [button, key] : pictures) button->SetTooltipText(text(key));
  const std::pair<QWidget*, const char*> others[] = {{singleColour_, "LIGHT_COLOUR_PROMPT"},
                                                     {groupColour_, "LIGHT_COLOUR_PROMPT"},
                                                     {baseColour_, "LIGHT_BASE_COLOUR_PROMPT"},
                                                     {secondColour_, "LIGHT_SECOND_COLOUR_PROMPT"},
                                                     {brightness_, "LIGHT_BRIGHTNESS_PROMPT"},
                                                     {speed_, "LIGHT_SPEED_PROMPT"},
                                                     {effectList_, "LIGHT_EFFECT_PROMPT"},
                                                     {schemeList_, "LIGHT_SCHEME_PROMPT"},
                                                     {rgb_[0], "LIGHT_RED_PROMPT"},
                                                     {rgb_[1], "LIGHT_GREEN_PROMPT"},
                                                     {rgb_[2], "LIGHT_BLUE_PROMPT"}};
  // These widgets take the plain Qt tooltip and accessible name, both from the same text, while
  // the picture buttons above are given theirs through SetTooltipText.
  for (const auto& [widget, key] : others) {
    widget->setToolTip(text(key));
    widget->setAccessibleName(text(key));
  }
  FillEffectList();
}

// Labels held by the window are looked up first, then the widgets named by CreateWidgets. The
// search stays with direct children, so a widget nested deeper under the same name is not matched.
// The result is null if neither lookup finds the id.
QWidget* LightingPanel::Control(int id) const {
  if (QWidget* label = window_.StaticText(id)) return label;
  return window_.findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

// --- drawing the state

void LightingPanel::Refresh() {
  // Before Place has run, the two lists and the report rate are still brought up to date here;
  // ShowValues and ShowVisibility do nothing until then.
  FillEffectList();
  FillSchemeList();
  ShowValues();
  ShowVisibility();
  window_.ShowReportRate(model_.Panel().reportRate);
}

void LightingPanel::FillEffectList() {
  // Rebuilding the list changes its current index several times; blocking signals keeps these
  // passing states from reaching a listener.
  const QSignalBlocker block(effectList_);
  effectList_->clear();
  for (const uint8_t effect : model_.EffectList()) {
    effectList_->addItem(QString::fromStdU16String(language_.GetModeText(effect, languageIndex_)),
                         effect);
  }
  // When the model has no position for its effect, -1 leaves the list with nothing selected.
  effectList_->setCurrentIndex(model_.EffectPosition().value_or(-1));
}

// Can run while the user is typing a name, so it changes as little as it can. With an unchanged
// number of schemes only the differing items are reworded; the list is rebuilt only when the
// number differs. The blocker silences the combo box, not its line edit, which is a separate
// object.
void LightingPanel::FillSchemeList() {
  const QSignalBlocker block(schemeList_);
  const auto& names = model_.SchemeNames();
  QLineEdit* edit = schemeList_->lineEdit();
  // Read before anything is changed, because rewording the current item or calling setText can
  // move the cursor.
  const int cursor = edit->cursorPosition();
  const bool editing = edit->hasFocus();
  if (schemeList_->count() != static_cast<int>(names.size())) {
    schemeList_->clear();
    for (const auto& name : names) schemeList_->addItem(QString::fromStdU16String(name));
  } else {
    for (size_t n = 0; n < names.size(); ++n) {
      const QString name = QString::fromStdU16String(names[n]);
      if (schemeList_->itemText(static_cast<int>(n)) != name)
        schemeList_->setItemText(static_cast<int>(n), name);
    }
  }
  if (schemeList_->currentIndex() != model_.SelectedScheme())
    schemeList_->setCurrentIndex(model_.SelectedScheme());
  // An index of -1 yields an empty text, which clears the edit.
  const QString current = schemeList_->itemText(schemeList_->currentIndex());
  if (edit->text() != current) edit->setText(current);
  // The old cursor position may lie past the end of the new text: a cursor at 5 in a name that now
  // has 3 characters goes to 3.
  if (editing) edit->setCursorPosition(std::min(cursor, static_cast<int>(current.size())));
}

void LightingPanel::ShowValues() {
  // Before Place the pixmaps in pictures_ are still empty, so there is nothing to draw with.
  if (!placed_) return;
  const Pictures& p = *pictures_;
  const dm::LightingPanelState& panel = model_.Panel();
  ShowLooks(*switch_, p.lightingSwitch, model_.LightingSwitchOn());
  brightness_->SetPosition(model_.BrightnessPosition());
  speed_->SetPosition(model_.SpeedPosition());
  ShowDirection();
  // Both colour groups are fed from the same panel fields whether or not they are on show;
  // ShowVisibility decides which of them appears.
  singleColour_->SetColour(ToQColor(panel.colourShown));
  groupColour_->SetColour(ToQColor(panel.colourShown));
  ShowLooks(*singleMulti_, p.multiColour, panel.multiColour);
  ShowLooks(*groupMulti_, p.multiColour, panel.multiColour);
  // At most one option is drawn as selected, and none if effectOption lies outside 0..3.
  for (size_t k = 0; k < 4; ++k) ShowLooks(*options_[k], p.options[k], panel.effectOption == k);
  const persistence::SchemeTools& tools = model_.Tools();
  baseColour_->SetColour(ToQColor(dm::FromColourValue(tools.baseColour)));
  secondColour_->SetColour(ToQColor(dm::FromColourValue(tools.secondColour)));
  ShowLooks(*toolSecond_, p.tools[0], tools.tool == session::kToolSecondColour);
  ShowLooks(*toolBase_, p.tools[1], tools.tool == session::kToolBaseColour);
  ShowRgb();
}

void LightingPanel::ShowDirection() {
  if (!placed_) return;
  const auto set = static_cast<size_t>(model_.DirectionSet());
  const skin::IniSource& skin = window_.SkinIni();
  // Each set has its own rectangles in the skin, so a change of set moves the buttons and the
  // label as well as changing the pictures.
  skin::PlaceControl(*directionLeft_, skin, skin::kButtonSection, kDirectionKeys[set].left);
  skin::PlaceControl(*directionRight_, skin, skin::kButtonSection, kDirectionKeys[set].right);
  if (QLabel* label = window_.StaticText(kIdDirectionLabel))
    skin::PlaceControl(*label, skin, skin::kButtonSection, kDirectionKeys[set].label);
  // Any direction other than kDirectionLeft counts as right, so exactly one of the two buttons is
  // drawn as selected.
  const bool left = model_.Panel().direction == dm::kDirectionLeft;
  ShowLooks(*directionLeft_, pictures_->direction[set][0], left);
  ShowLooks(*directionRight_, pictures_->direction[set][1], !left);
}

void LightingPanel::ShowVisibility() {
  if (!placed_) return;
  const bool on = model_.LightingSwitchOn();
  const session::EffectControls c = model_.Controls();
  // The red/green/blue edits are shared by the three kinds of colour control and appear as soon as
  // one of them does.
  const bool rgb = c.singleColour || c.groupColour || c.userScheme;
  const auto show = [&](std::initializer_list<int> ids, bool visible) {
    for (int id : ids) {
      if (QWidget* control = Control(id)) control->setVisible(visible);
    }
  };
  // The report-rate buttons are always there, and so is their label.
  show({kIdLightingSwitch, kIdLightingLabel, kIdReportRateLabel}, true);
  show({kIdModeList, kIdLightLabel, kIdBrightnessSlider}, on);
  // From here on the groups follow the flags of Controls() alone. The switch state is not combined
  // with them, so hiding these groups while lighting is off depends on what Controls() returns.
  show({kIdSpeedLabel, kIdSpeedSlider}, c.speed);
  show({kIdDirectionLabel, kIdDirectionLeft, kIdDirectionRight}, c.direction);
  show({kIdSingleColourLabel, kIdSingleColour, kIdSingleMultiColour, kIdSingleMultiLabel},
       c.singleColour);
  show({kIdGroupColourLabel, kIdGroupColour, kIdGroupMultiColour, kIdGroupMultiLabel},
       c.groupColour);
  show({kIdFirstOption, kIdFirstOption + 1, kIdFirstOption + 2, kIdFirstOption + 3}, c.options);
  show({kIdSchemeList, kIdBaseColourLabel, kIdBaseColour, kIdSecondColourLabel, kIdSecondColour,
        kIdToolLabel, kIdToolSecond, kIdToolBase},
       c.userScheme);
  show({kIdRgbLabel, kIdRed, kIdRed + 1, kIdRed + 2}, rgb);
}

// The colour the red/green/blue edits show and set: the tool's colour of a user scheme, else the
// panel's colour.
void LightingPanel::ShowRgb(bool force) {
  const dm::Rgb colour =
      model_.Effect() == dm::kUserSchemeEffect ? model_.ToolColour() : model_.Panel().colourShown;
  const int components[] = {colour.red, colour.green, colour.blue};
  for (size_t k = 0; k < 3; ++k) {
    const QString text = QString::number(components[k]);
    // An edit with the focus is left alone unless force is set, so a refresh arriving after "12"
    // of an intended "128" does not replace the half-typed number. Comparing first avoids a
    // needless setText, which would also reset the cursor and the modified flag.
    if (rgb_[k]->text() != text && (force || !rgb_[k]->hasFocus())) rgb_[k]->setText(text);
  }
}

void LightingPanel::ShowKeysOfScheme() {
  // The preview paints the user scheme's colours as they are; a step shows a change at once.
  if (model_.LightingSwitchOn() && model_.Effect() == dm::kUserSchemeEffect)
    window_.Preview().Step();
}

// --- user actions

void LightingPanel::OnSwitchClicked() {
  // Nothing is drawn here; the redraw belongs to SwitchChanged, which the model calls as its
  // observer.
  if (model_.LightingSwitchOn()) {
    model_.TurnLightingSwitchOff();
  } else {
    model_.TurnLightingSwitchOn();  // a refused profile switch leaves everything as it was
  }
}

void LightingPanel::OnRgbEdited(int component) {
  QLineEdit& edit = *rgb_[static_cast<size_t>(component)];
  // Values up to 255 stay as typed. An empty edit reads as 0 here and stays empty, so the user can
  // delete the old number before typing a new one.
  if (edit.text().toInt() <= kMaxComponent) return;
  edit.setText(QString::number(kMaxComponent));
  // setText clears the modified flag, and without setting it again CommitTypedColour would take
  // the clamped value for one that nobody typed.
  edit.setModified(true);  // still the user's edit
}

void LightingPanel::CommitTypedColour() {
  // Only typing writes: focus merely passing through the edits writes nothing. Either way the
  // edits then show what the panel holds, never a value the keyboard was not given.
  if (std::none_of(rgb_.begin(), rgb_.end(), [](QLineEdit* e) { return e->isModified(); })) {
    ShowRgb(true);
    return;
  }
  std::array<int, 3> values{};
  // All three edits are read, typed or not, because the model takes a whole colour: with 10, 20,
  // 30 shown and green retyped as 200, the result is 10, 200, 30. An edit left empty counts as 0.
  for (size_t k = 0; k < 3; ++k) {
    values[k] = std::clamp(rgb_[k]->text().toInt(), 0, kMaxComponent);
    // Cleared before the model is called, so a second call for the same typing, such as focus
    // leaving after Return, finds nothing modified and writes nothing.
    rgb_[k]->setModified(false);
  }
  const dm::Rgb colour{static_cast<uint8_t>(values[0]), static_cast<uint8_t>(values[1]),
                       static_cast<uint8_t>(values[2])};
  const session::EffectControls c = model_.Controls();
  // The target is the first kind of colour control the current effect offers. If it offers none,
  // nothing is written and the edits go back to the colour held.
  if (c.userScheme) {
    if (model_.Tools().tool == session::kToolBaseColour) {
      model_.ChooseBaseColour(colour);
    } else {
      model_.ChooseSecondColour(colour);
    }
  } else if (c.groupColour) {
    model_.ChooseGroupColour(colour);
  } else if (c.singleColour) {
    model_.ChooseSingleColour(colour);
  }
  ShowValues();
  // ShowValues skips an edit that has the focus, which is the case after Return, so the edits are
  // forced to the held colour once more.
  ShowRgb(true);
}

void LightingPanel::OnSchemeNameEdited(const QString& text) {
  // Typing in the edit does not move currentIndex, so it still tells which scheme is being
  // renamed; -1 means that none is selected.
  const int scheme = schemeList_->currentIndex();
  if (scheme < 0) return;
  // When the model refuses the name, refilling puts the stored one back into the edit.
  if (!model_.RenameScheme(scheme, text.toStdU16String())) FillSchemeList();
}

void LightingPanel::PaintKey(int controlId) {
  std::optional<int> index;
  // The key table is asked first and Fn is handled only when it has no entry for the control. A
  // control that yields no colour index is ignored.
  if (const auto key = ViewKeyOfControl(controlId)) {
    index = dm::ColourIndexOfViewPosition(key->position);
  } else if (controlId == kIdFn) {
    index = dm::kFnColourIndex;
  }
  if (index) model_.PaintKey(*index);
}

// --- session::LightingPanelObserver

void LightingPanel::EffectSelected() {
  // Requested before ShowKeysOfScheme, whose immediate step then already starts from the restarted
  // state.
  window_.Preview().RequestRestart();
  effectList_->setCurrentIndex(model_.EffectPosition().value_or(-1));
  ShowValues();
  ShowVisibility();
  ShowKeysOfScheme();
}

void LightingPanel::SwitchChanged(bool on) {
  // Clearing comes first, so that the step in ShowKeysOfScheme paints a user scheme after the keys
  // have gone dark and is not wiped again.
  window_.Preview().Clear();
  if (!on) window_.RefreshKeyView();  // the assignment marks come back
  ShowValues();
  ShowVisibility();
  ShowKeysOfScheme();
}

void LightingPanel::SchemesChanged() {
  FillSchemeList();
  ShowValues();
  ShowKeysOfScheme();
  // Comes after the immediate step, which resets the driver's pending draw; this call sets it
  // again and wakes the timer.
  window_.Preview().InputsChanged();
}

void LightingPanel::ValuesChanged() {
  // No immediate step is taken here: the timer woken by InputsChanged draws the new values.
  Refresh();
  window_.Preview().InputsChanged();
}

void LightingPanel::Problem(session::SchemeProblem problem, const std::filesystem::path& /*file*/) {
  // This text covers every problem other than the two tested below. The keys are string literals,
  // so the pointer captured by the queued call is still valid when it runs. With the panel as
  // context object, Qt drops the call if the panel is destroyed first.
  const char* key = "LIGHT_SCHEME_NAME_TOO_LONG";
  if (problem == session::SchemeProblem::kFileDamaged) key = "LIGHT_SCHEME_FILE_DAMAGED";
  if (problem == session::SchemeProblem::kFileNotSaved) key = "LIGHT_SCHEME_FILE_NOT_SAVED";
  // Told once the sequence that found it has finished: a device sequence is never held up by
  // a message box (nor does one open inside another).
  QMetaObject::invokeMethod(
      this, [this, key] { window_.ShowMessage(key); }, Qt::QueuedConnection);
}

}  // namespace vardex::ui
