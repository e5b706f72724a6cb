// vardex-skinshot SKINS_DIR OUT_DIR [--pictures] [--lang ID]
// The labels and captions show English sample texts, or with --lang ID (hexadecimal, "0407") the
// texts of that language's file LangID.ini in the folder above SKINS_DIR, so that what does not
// fit shows in every language (QT_SCALE_FACTOR=2 gives the 2x pictures). Renders every skinned
// window with all its controls placed from the skin, offscreen, into PNG files for review: the main
// window (normal, lit, hover and pressed, per-key colour looks), the key editor on each page, the
// profile list, the update dialog, and a sheet of the tray pictures and application icon in every
// size (icons.png). --pictures also converts every skin picture to PNG.
#include "persistence/ini_store.h"
#include "skin/core/skin_catalogue.h"
#include "skin/qt/colour_swatch_button.h"
#include "skin/qt/picture_button.h"
#include "skin/qt/skin_placement.h"
#include "skin/qt/skinned_dialog.h"
#include "skin/qt/state_canvas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTableWidget>

#include <cstdio>
#include <map>
#include <set>

namespace vs = vardex::skin;

namespace {

// The language file whose texts the shots show; empty for the English samples.
std::filesystem::path& LanguageFile() {
  // Function-local so that main can fill it through the reference. It has to be set before the
  // first window is built, because SampleTexts keeps the strings it reads on its first call.
  static std::filesystem::path file;
  return file;
}

// The text of a language key in the chosen language, else the English sample.
QString Text(const char* section, const char* key, const char* english) {
  // Once a language file is set, the English argument plays no part: a failed lookup does not fall
  // back to it, so gaps in a translation are not hidden behind English text.
  if (LanguageFile().empty()) return QString::fromUtf8(english);
  return QString::fromStdString(
      vardex::persistence::ReadIniUtf8(LanguageFile(), section, key, "#Error"));
}
// Two arguments mean section TEXT. SampleTexts uses both forms, so "SINGLE_KEY" is a key in TEXT
// while "LIGHT" is a section name.
QString Text(const char* key, const char* english) { return Text("TEXT", key, english); }

// The texts of the labels, as the windows set them (section, key, English sample).
const std::map<std::string, QString>& SampleTexts() {
  // Built once, on the first call, and then fixed for the run. Entries given as bare literals,
  // such as "RGB" or the updater path, look the same in every language.
  static const std::map<std::string, QString> kTexts = {
      {"CONTROL_DengStatic", Text("LIGHT", "Deng", "Lighting")},
      {"CONTROL_LightStatic", Text("LIGHT", "Light", "Brightness")},
      {"CONTROL_SpeedStatic", Text("LIGHT", "Speed", "Speed")},
      {"CONTROL_BLFXStatic", Text("LIGHT", "FX", "Direction")},
      {"CONTROL_FYYSStatic", Text("LIGHT", "Color", "Colour")},
      {"CONTROL_FYSJSStatic", Text("LIGHT", "DC", "Multi")},
      {"CONTROL_FYCFStatic", Text("MODE", "17", "Trigger")},
      {"CONTROL_FYdjcfStatic", Text("SINGLE_KEY", "Key")},
      {"CONTROL_FYggcfStatc", "All keys"},
      {"CONTROL_USERysStatic", Text("LIGHT", "JColor", "Base")},
      {"CONTROL_USERjsStatic", Text("LIGHT", "Color", "Second")},
      {"CONTROL_USERgjStatic", Text("LIGHT", "Tool", "Tool")},
      {"CONTROL_RGBStatic", "RGB"},
      {"CONTROL_UsbStatic", Text("LIGHT", "Usb", "Report rate")},
      {"KEY_SETTING",
       Text("KEY_SETTING_TISHI", "Press a key or pick one from the list to assign it.")},
      {"TISHI_SINGLE_STATIC", Text("SINGLE_STATIC", "Assigned key:")},
      {"FUNC_KEY_RADIO_KB_STATIC", Text("IDS_MACRO_KB_KEY", "Keyboard key")},
      {"FUNC_KEY_RADIO_MOU_STATIC", Text("IDS_MACRO_MOU_KEY", "Mouse button")},
      {"MARCO_NAME_SETTING", Text("MACRO_NAME_SETTING", "Macro name:")},
      {"FUNC_MACRO_RECORD_DELAY2", Text("RECORD_DELAY", "Record delays")},
      {"FUNC_MACRO_CYCLES_PROMPT", Text("MACRO_CYCLES", "Repeat count")},
      {"MEDIA_SETTING_TISHI",
       Text("MEDIA_EDIT_TISHI", "Pick the multimedia function for this key.")},
      {"FUNCTION_KEY_SETTING_TISHI",
       Text("FUNCTION_TISHI", "Pick the keyboard function for this key.")},
      {"CONTROL_UPStatic", "/opt/vardex/Package/updater"},
  };
  return kTexts;
}

// Controls that another effect or page shows instead; left out of a shot.
bool IsAlternative(const std::string& key) {
  // These controls are never created, as PlaceOthers tests the key before it makes a widget. They
  // would otherwise appear together with the controls they stand in for.
  static const std::set<std::string> kHidden = {
      "CONTROL_HXysStatic",  "CONTROL_HXysButton",  "CONTROL_HXsjsStatic", "CONTROL_HXsjsStaPic",
      "CONTROL_JTysStatic",  "CONTROL_JTysButton",  "CONTROL_TSysStatic",  "CONTROL_TSysButton",
      "CONTROL_TSsjsStatic", "CONTROL_TSsjsStaPic", "CONTROL_CDysStatic",  "CONTROL_CDysButton",
      "CONTROL_CDsjsStatic", "CONTROL_CDsjsStaPic", "CONTROL_UPCombox",    "CONTROL_Network",
      "CONTROL_Facebook",    "CONTROL_twitter"};
  // rfind with position 0 can only match at the start, so this is a prefix test: every key that
  // begins with CONTROL_Color is left out, whatever follows.
  return kHidden.count(key) > 0 || key.rfind("CONTROL_Color", 0) == 0;
}

QPixmap PanelBitmap(const std::filesystem::path& skins, const char* name) {
  return QPixmap::fromImage(vs::LoadSkinPicture(skins, name));
}

// Gives the one state of a picture control that the shots show. Null means the key has no bitmap,
// and MakePlainControl goes on to its name tests.
const char* BitmapFor(const std::string& key) {
  static const std::map<std::string, const char*> kBitmaps = {
      {"CONTROL_DengStaPic", "dengdown.bmp"},
      {"CONTROL_LightSlider", "20.bmp"},
      {"CONTROL_SpeedSlider", "10.bmp"},
      {"CONTROL_BLFXLStaPic", "leftup.bmp"},
      {"CONTROL_BLFXRStaPic", "rightdown.bmp"},
      {"CONTROL_FYSJSStaPic", "sjsdown.bmp"},
      {"CONTROL_FYdjcfStaPic", "julongdown.bmp"},
      {"CONTROL_FYggcfStaPic", "kuosan.bmp"},
      {"CONTROL_HONGPIC", "hongok.bmp"},
      {"CONTROL_HUANGPIC", "huang.bmp"},
      {"CONTROL_LVPIC", "lv.bmp"},
      {"CONTROL_LANPIC", "lan.bmp"},
      {"CONTROL_USERgjStaPic1", "user1up.bmp"},
      {"CONTROL_USERgjStaPic2", "user2down.bmp"},
      {"CONTROL_JDTStatic", "jdt4.bmp"}};
  const auto it = kBitmaps.find(key);
  return it == kBitmaps.end() ? nullptr : it->second;
}

bool Contains(const std::string& key, const char* part) {
  return key.find(part) != std::string::npos;
}

// Picks the widget type from the skin key alone; the first test that matches wins, and the tests
// are case-sensitive. The parent owns the returned widget, so callers must not delete it. A new
// kind of control needs its test above the final label, which takes every key left over.
QWidget* MakePlainControl(QWidget* parent, const std::string& key,
                          const std::filesystem::path& skins) {
  // Comes first because keys such as CONTROL_LightSlider match none of the tests below and would
  // end up as labels showing their own key name.
  if (const char* bmp = BitmapFor(key)) {
    auto* label = new QLabel(parent);
    label->setPixmap(PanelBitmap(skins, bmp));
    return label;
  }
  if (Contains(key, "LIST")) {
    // Only the first column is filled, with "Item 1" to "Item 3"; the table takes ownership of the
    // items.
    auto* table = new QTableWidget(3, 2, parent);
    table->horizontalHeader()->setVisible(false);
    table->verticalHeader()->setVisible(false);
    for (int r = 0; r < 3; ++r)
      table->setItem(r, 0, new QTableWidgetItem(QStringLiteral("Item %1").arg(r + 1)));
    return table;
  }
  if (Contains(key, "combox") || Contains(key, "Combo") || Contains(key, "SELECT")) {
    auto* combo = new QComboBox(parent);
    // One entry is enough: the first item added to an empty combo box becomes the current one and
    // is what the shot shows.
    if (key == "CONTROL_umCombo") {
      combo->addItem(QStringLiteral("Rainbow"));
    } else if (key == "FUNC_MEDIA_SELECT") {
      combo->addItem(Text("MEDIA_PALYER_1", "Media Player"));
    } else if (key == "FUNC_FUNCTION_SELECT") {
      combo->addItem(Text("FUNC_KEY_DESC1", "Windows key lock"));
    } else {
      combo->addItem(Text("MODE", "1", "Wave"));
    }
    return combo;
  }
  if (Contains(key, "Button")) {
    auto* button = new vs::ColourSwatchButton(parent);
    // The second colour swatch is blue and the others red, so that neighbouring swatches can be
    // told apart in the picture.
    button->SetColour(key == "CONTROL_USERjsButton" ? QColor(0, 40, 200) : QColor(255, 0, 0));
    return button;
  }
  if (key.rfind("COLOR_", 0) == 0 || key == "FUNC_KEY_INPUT" || key == "FUNC_MACRO_CYCLES") {
    return new QLineEdit(
        key == "FUNC_KEY_INPUT" ? Text("IDS_KEYBOARD_LCTRL", "Left Ctrl") : QStringLiteral("255"),
        parent);
  }
  // Whole keys are compared here, since FUNC_KEY_RADIO_KB_STATIC and FUNC_MACRO_RECORD_DELAY2
  // start the same way but are the captions beside the boxes and must become labels.
  if (key == "FUNC_KEY_RADIO_KB" || key == "FUNC_KEY_RADIO_MOU" ||
      key == "FUNC_MACRO_RECORD_DELAY") {
    auto* box = new QCheckBox(parent);
    // The mouse box alone stays unchecked, so the pair shows the keyboard choice as the active
    // one.
    box->setChecked(key != "FUNC_KEY_RADIO_MOU");
    return box;
  }
  // A key without a sample text shows the key itself, which makes a missing entry in SampleTexts
  // visible in the picture.
  const auto text = SampleTexts().find(key);
  auto* label =
      new QLabel(text == SampleTexts().end() ? QString::fromStdString(key) : text->second, parent);
  label->setWordWrap(key == "KEY_SETTING");  // as the editor shows its hint
  return label;
}

// One built window. The dialog is the Qt parent of every widget, and the maps only point at them
// by skin key, so the pointers are good for as long as the dialog lives. Moving a Shot hands over
// the dialog without touching the widgets, which keeps the maps valid.
struct Shot {
  std::unique_ptr<vs::SkinnedDialog> dialog;
  std::map<std::string, vs::PictureButton*> buttons;
  std::map<std::string, QWidget*> plain;
};

// Creates the picture buttons in two passes: first the ones in the window's own key table, then,
// for the main window only, the keyboard. Each is entered in shot.buttons, where the Shoot
// functions later look it up by key.
void PlaceImageButtons(Shot& shot, const vs::WindowSkinSpec& spec, const vs::CanvasSet& set) {
  const vs::IniSource& ini = shot.dialog->SkinIni();
  const auto add = [&](const std::string& key, const vs::LookSlots& looks) {
    auto* button = new vs::PictureButton(shot.dialog.get());
    vs::PlaceImageButton(*button, ini, vs::kButtonSection, key, vs::LooksFrom(set, looks));
    shot.buttons[key] = button;
  };
  for (const vs::SkinKeySpec& k : spec.keys) {
    // Keyboard keys are skipped here because the second pass creates them; taking them in both
    // would put two widgets on the same spot, with only the later one in the map.
    if (k.kind == vs::PlacementKind::ImageButton && !vs::IsKeyboardSkinKey(k.key))
      add(std::string(k.key), k.looks);
  }
  // Creation order matters in the loop below, since a new child widget lies above its older
  // siblings.
  if (spec.id != vs::WindowId::Main) return;
  // The keyboard picture in its stacking order, as the main window builds it.
  for (const vs::KeyboardSkinButton& b : vs::KeyboardSkinButtons()) {
    if (b.kind == vs::PlacementKind::ImageButton) add(b.key, b.looks);
  }
}

// Adds what PlaceImageButtons left: the sprite arrows of the main window and the plain controls.
// The arrows go into shot.buttons like any picture button, the plain controls into shot.plain.
void PlaceOthers(Shot& shot, const vs::WindowSkinSpec& spec, const std::filesystem::path& skins,
                 QSize client) {
  const vs::IniSource& ini = shot.dialog->SkinIni();
  // Both arrows are cut from this one canvas, which is made for the same client size as the button
  // canvases.
  const QPixmap sprite = vs::StateCanvas(skins, vs::kArrowSprite, client);
  if (spec.id == vs::WindowId::Main) {
    for (const vs::KeyboardSkinButton& b : vs::KeyboardSkinButtons()) {
      if (b.kind != vs::PlacementKind::Sprite) continue;
      auto* arrow = new vs::PictureButton(shot.dialog.get());
      // Index 0 is the left arrow and any other index the right one; both are shown in their down
      // look.
      vs::PlaceSpriteButton(*arrow, ini, b.key,
                            b.index == 0 ? vs::kLeftArrowDown : vs::kRightArrowDown, sprite);
      shot.buttons[b.key] = arrow;
    }
  }
  for (const vs::SkinKeySpec& k : spec.keys) {
    const std::string key(k.key);
    // All plain controls of the window are created, also those of editor pages that are not shown;
    // ShootEditor hides them afterwards.
    if (k.kind == vs::PlacementKind::Plain && !IsAlternative(key)) {
      QWidget* w = MakePlainControl(shot.dialog.get(), key, skins);
      vs::PlaceControl(*w, ini, vs::kButtonSection, key);
      shot.plain[key] = w;
    }
  }
}

// Gives several buttons a caption in one common style. The point size belongs to the call, so
// buttons that need another size take a call of their own, as in ShootEditor with 10, 9 and 8.
void SetCaptions(Shot& shot, const std::map<std::string, QString>& captions, int points) {
  const QColor white(255, 255, 255);
  for (const auto& [key, text] : captions) {
    const auto it = shot.buttons.find(key);
    // A key this window has no button for is passed over silently, unlike the at() lookups
    // elsewhere, which throw.
    if (it == shot.buttons.end()) continue;
    it->second->setText(text);
    it->second->SetTextStyle(true, points, QStringLiteral("Arial Unicode MS"), white,
                             QColor(255, 130, 0), QColor(255, 155, 4), QColor(127, 127, 127),
                             white);
  }
}

// Builds one window from its skin, ready for captions and states. setIndex picks the canvas set
// and must be a valid index into spec.sets; only the editor has a use for values other than 0.
Shot BuildWindow(vs::WindowId id, const std::filesystem::path& skins, int setIndex = 0) {
  const vs::WindowSkinSpec& spec = vs::WindowSkin(id);
  Shot shot;
  shot.dialog =
      std::make_unique<vs::SkinnedDialog>(nullptr, skins / std::string(spec.iniFile), skins);
  // Transparent label and check box backgrounds let the window picture show through, while entry
  // fields and tables get a dark background of their own.
  shot.dialog->setStyleSheet(QStringLiteral(
      "QLabel{color:rgb(228,228,228);background:transparent;}"
      "QComboBox,QLineEdit,QTableWidget{background:#0b0c0e;color:#e4e4e4;border:1px solid #30353d;}"
      "QCheckBox{background:transparent;}"));
  shot.dialog->Initialise();
  // Read after Initialise, because every canvas loaded from here on is made for this size.
  const QSize client = shot.dialog->size();
  const vs::CanvasSet set =
      vs::LoadCanvasSet(skins, spec.sets[static_cast<std::size_t>(setIndex)], client);
  // The buttons come before the arrows and plain controls, which therefore start out above them
  // where they overlap.
  PlaceImageButtons(shot, spec, set);
  PlaceOthers(shot, spec, skins, client);
  return shot;
}

// Paints the dialog into an image, cut to its window shape, and writes it as PNG. A failed write
// is printed and returned, so the callers can go on with the next picture and still report it.
bool Save(const Shot& shot, const QString& path) {
  // Lets queued events, such as pending updates from the state changes just made, run before the
  // picture is taken.
  QApplication::processEvents();
  const QPixmap grabbed = shot.dialog->grab();
  // The size is in device pixels: a 1000 x 500 dialog at scale 2 gives a 2000 x 1000 image. An
  // alpha format is needed for the parts outside the window shape.
  QImage image(grabbed.size(), QImage::Format_ARGB32);
  // At QT_SCALE_FACTOR=2 the grab has twice the pixels: the picture keeps every one of them.
  image.setDevicePixelRatio(grabbed.devicePixelRatio());
  // A new QImage holds undefined pixels, and those outside the clip region are not painted later.
  image.fill(Qt::transparent);
  // With the pixel ratio set on the image, the painter works in the dialog's own coordinates, so
  // the shape and the position (0, 0) need no scaling.
  QPainter painter(&image);
  // An empty shape means a plain rectangular window; clipping to it would leave the whole picture
  // transparent.
  if (!shot.dialog->Shape().isEmpty()) painter.setClipRegion(shot.dialog->Shape());
  painter.drawPixmap(0, 0, grabbed);
  // Painting has to be finished before the image is read for saving.
  painter.end();
  const bool ok = image.save(path, "PNG");
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
  return ok;
}

// Imitates the mouse entering the button, as nothing moves a pointer in an offscreen run.
// sendEvent delivers at once, so the event may live on the stack. No leave event follows, so the
// hover look lasts until the window is destroyed.
void Hover(vs::PictureButton* button) {
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(button, &enter);
}

void ShowMainCaptions(Shot& shot) {
  SetCaptions(shot,
              {{"FUNC_PROFILE1", Text("PROFILE_1", "Profile 1")},
               {"FUNC_PROFILE2", Text("PROFILE_2", "Profile 2")},
               {"FUNC_PROFILE3", Text("PROFILE_3", "Profile 3")},
               {"FUNC_DEFAULT", Text("PROFILE_DEFAULT", "Default")},
               {"CONTROL2_APPLY", Text("PROFILE_APPLY", "Apply")},
               {"CONTROL_OK", Text("PROFILE_OK", "OK")},
               {"CONTROL_CANCEL", Text("PROFILE_CANCLE", "Cancel")}},
              9);
  // at() throws if the button was not placed, so a renamed skin key ends the run instead of giving
  // a picture without it. The other Shoot functions rely on the same check.
  vs::PictureButton* profiles = shot.buttons.at("FUNC_PROFILES");
  profiles->setText(Text("PROFILE_1", "Profile 1"));
  profiles->SetTextStyle(true, 10, QStringLiteral("Arial Unicode MS"), Qt::white, Qt::white,
                         Qt::white, Qt::gray, Qt::white,
                         vs::PictureButton::kFormatVCenter | vs::PictureButton::kFormatSingleLine);
  profiles->SetTextAngle(268, true);
}

// Takes four shots, each from a freshly built window, so that no selection, hover or pressed state
// carries over to the next. Look 0 is normal, 1 lit, 2 hover and pressed, 3 per-key colour; the
// same number picks the file name at the end.
bool ShootMain(const std::filesystem::path& skins, const QDir& out) {
  const char* lit[] = {"KEY_011",      "KEY_01E",  "KEY_01F",   "KEY_020",
                       "FUNC_G1",      "FUNC_G2",  "KEY_039",   "KEY_0C8",
                       "KEY_0CB",      "KEY_0D0",  "KEY_0CD",   "FUNC_PROFILE1",
                       "FUNC_REPORT4", "LOCK_NUM", "LOCK_CAPS", "FLIP_0"};
  bool ok = true;
  for (int look = 0; look < 4; ++look) {
    Shot shot = BuildWindow(vs::WindowId::Main, skins);
    ShowMainCaptions(shot);
    // Both loops include their upper bound: keys 6 to 9 of the first kind and 1 to 6 of the second
    // are shown disabled in all four pictures.
    for (int n = 6; n <= 9; ++n) shot.buttons.at(vs::GKeySkinName(n))->setEnabled(false);
    for (int n = 1; n <= 6; ++n) shot.buttons.at(vs::DKeySkinName(n))->setEnabled(false);
    // Disabled in the normal picture only, which shows that look once; look 2 needs the button
    // enabled because it shows it pressed.
    shot.buttons.at("CONTROL2_APPLY")->setEnabled(look != 0);
    shot.buttons.at("FUNC_PROFILE1")->SetSelected(true);
    shot.buttons.at("FUNC_REPORT4")->SetSelected(true);
    if (look == 1) {
      // Some of these, such as FUNC_PROFILE1, are already selected above; setting them again
      // changes nothing.
      for (const char* key : lit) shot.buttons.at(key)->SetSelected(true);
    } else if (look == 2) {
      for (const char* key : {"KEY_01E", "CONTROL_CLOSE", "FUNC_PROFILE2", "FUNC_REPORT2",
                              "CONTROL_OK", "VELNOR_LINK"})
        Hover(shot.buttons.at(key));
      // setDown shows the pressed look without emitting pressed or clicked.
      for (const char* key : {"KEY_039", "FUNC_G3", "CONTROL2_APPLY"})
        shot.buttons.at(key)->setDown(true);
    } else if (look == 3) {
      const vs::WindowSkinSpec& spec = vs::WindowSkin(vs::WindowId::Main);
      const QSize client = shot.dialog->size();
      // One off and one on canvas, both of client size, serve all the keys.
      const QPixmap off = vs::StateCanvas(skins, vs::kMarkOffPicture, client);
      const QPixmap on = vs::StateCanvas(skins, vs::kMarkOnPicture, client);
      (void)spec;
      int i = 0;
      for (std::uint16_t row : vs::KeyboardKeyRows()) {
        // Every third key is switched on, counting from the first: 0, 3, 6 and so on. That puts
        // both marks side by side in one picture.
        shot.buttons.at(vs::KeySkinName(row))->SetToggleLooks(off, on, true, (i++ % 3) == 0);
      }
    }
    static const char* names[] = {"main_normal.png", "main_lit.png", "main_hover_pressed.png",
                                  "main_keycolour.png"};
    // Save stands before "&& ok" so that it runs even after an earlier failure; the other way
    // round, one failed file would stop all later ones. The same order is used throughout.
    ok = Save(shot, out.filePath(QString::fromLatin1(names[look]))) && ok;
  }
  return ok;
}

// Names the controls that belong to one editor page, beyond those common to all pages. Pages 1 and
// 2 share a list, since they differ in the tabs and not in the controls; any number above 3 gives
// the function page.
const std::set<std::string>& PageControls(int set) {
  static const std::set<std::string> kEy = {
      "TISHI_SINGLE_STATIC", "FUNC_KEY_RADIO_KB",  "FUNC_KEY_RADIO_KB_STATIC",
      "FUNC_KEY_INPUT",      "FUNC_KEY_RADIO_MOU", "FUNC_KEY_RADIO_MOU_STATIC",
      "CONTROL_OSK",         "CONTROL_CLEAR"};
  static const std::set<std::string> kMacro = {
      "MARCO_NAME_SETTING",      "FUNC_MACRO_LIST",          "FUNC_MACRO_LIST2",
      "FUNC_MACRO_RECORD_DELAY", "FUNC_MACRO_RECORD_DELAY2", "FUNC_MACRO_CYCLES_PROMPT",
      "FUNC_MACRO_CYCLES",       "FUNC_MACRO_ADD",           "FUNC_MACRO_DELETE",
      "FUNC_MACRO_RECORD",       "FUNC_MACRO_UP_TOP",        "FUNC_MACRO_UP",
      "FUNC_MACRO_DOWN",         "FUNC_MACRO_DOWN_BOTTOM",   "FUNC_MACRO_DELETE2",
      "FUNC_MACRO_CLEAR"};
  static const std::set<std::string> kMedia = {"MEDIA_SETTING_TISHI", "FUNC_MEDIA_SELECT"};
  static const std::set<std::string> kFunction = {"FUNCTION_KEY_SETTING_TISHI",
                                                  "FUNC_FUNCTION_SELECT"};
  switch (set) {
    case 0: return kEy;
    case 1:
    case 2: return kMacro;
    case 3: return kMedia;
    default: return kFunction;
  }
}

// Builds the whole editor once per page and hides what the page does not use. The page number is
// at once the canvas set index, the argument of PageControls and the index of the file name, so
// these must stay in the same order.
bool ShootEditor(const std::filesystem::path& skins, const QDir& out) {
  static const std::set<std::string> kCommon = {
      "CONTROL_MASK",     "CONTROL_TITLE", "CONTROL_KEY",    "CONTROL_MACRO", "CONTROL_MEDIA",
      "CONTROL_FUNCTION", "CONTROL_OK",    "CONTROL_CANCEL", "KEY_SETTING"};
  const char* names[] = {"editor_key.png", "editor_macro.png", "editor_macro_only.png",
                         "editor_media.png", "editor_function.png"};
  bool ok = true;
  for (int set = 0; set < 5; ++set) {
    Shot shot = BuildWindow(vs::WindowId::Composite, skins, set);
    const auto visible = [&](const std::string& key) {
      return kCommon.count(key) || PageControls(set).count(key);
    };
    // A control in neither list is hidden, so one that is new in the skin appears in the shots
    // only after it is added to kCommon or PageControls.
    for (auto& [key, b] : shot.buttons) b->setVisible(visible(key));
    for (auto& [key, w] : shot.plain) w->setVisible(visible(key));
    shot.buttons.at("CONTROL_MASK")->setEnabled(false);
    shot.buttons.at("CONTROL_TITLE")->setEnabled(false);
    // Page 2 offers macros alone: the other three tabs are disabled here and lose their captions
    // below, and the macro caption drops from 10 to 9 points.
    if (set == 2) {
      for (const char* key : {"CONTROL_KEY", "CONTROL_MEDIA", "CONTROL_FUNCTION"})
        shot.buttons.at(key)->setEnabled(false);
    }
    SetCaptions(shot,
                {{"CONTROL_KEY", set == 2 ? QString() : Text("SINGLE_KEY", "Single key")},
                 {"CONTROL_MACRO", Text("MACRO_SETTING", "Macro")},
                 {"CONTROL_MEDIA", set == 2 ? QString() : Text("MULTI_MEDIA", "Multimedia")},
                 {"CONTROL_FUNCTION", set == 2 ? QString() : Text("FUNCTION_KEY", "Function")}},
                set == 2 ? 9 : 10);
    // Macro buttons get their captions on every page, hidden or not, because every page's window
    // contains them.
    SetCaptions(shot,
                {{"CONTROL_OK", Text("MACRO_OK", "OK")},
                 {"CONTROL_CANCEL", Text("MACRO_CANCLE", "Cancel")},
                 {"FUNC_MACRO_UP_TOP", Text("A_TOP", "Top")},
                 {"FUNC_MACRO_UP", Text("A_UP", "Up")},
                 {"FUNC_MACRO_DOWN", Text("A_DOWN", "Down")},
                 {"FUNC_MACRO_DOWN_BOTTOM", Text("A_BOTTOM", "Bottom")},
                 {"FUNC_MACRO_DELETE2", Text("A_DELETE", "Delete")},
                 {"FUNC_MACRO_CLEAR", Text("A_CLEAR", "Clear")}},
                9);
    SetCaptions(shot, {{"FUNC_MACRO_RECORD", Text("A_RECORD", "Record")}}, 8);
    shot.buttons.at("FUNC_MACRO_RECORD")->SetTextOffsets(18, 0, 0, 0);  // right of the red dot
    // The macro page also serves to show one hovered button; page 2 has the same controls without
    // it.
    if (set == 1) Hover(shot.buttons.at("FUNC_MACRO_UP"));
    ok = Save(shot, out.filePath(QString::fromLatin1(names[set]))) && ok;
  }
  return ok;
}

bool ShootDialogs(const std::filesystem::path& skins, const QDir& out) {
  Shot profile = BuildWindow(vs::WindowId::Profile, skins);
  Hover(profile.buttons.at("FUNC_LOAD"));
  bool ok = Save(profile, out.filePath(QStringLiteral("profile.png")));
  Shot update = BuildWindow(vs::WindowId::Update, skins);
  Hover(update.buttons.at("CONTROL_UPButton"));
  // Written even if the profile picture failed, while ok keeps that failure in the result.
  return Save(update, out.filePath(QStringLiteral("update.png"))) && ok;
}

bool ConvertPictures(const std::filesystem::path& skins, const QDir& out) {
  QDir pictures(out.filePath(QStringLiteral("pictures")));
  pictures.mkpath(QStringLiteral("."));
  const QDir in(QFile::decodeName(skins.string().c_str()));
  bool ok = true;
  for (const QString& name :
       in.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.bmp")}, QDir::Files)) {
    // A picture that cannot be loaded gives a null image; saving that fails, which marks the whole
    // run as failed.
    const QImage image = vs::LoadSkinPicture(skins, name.toStdString());
    // completeBaseName drops the last extension only, so "a.b.jpg" becomes "a.b.png".
    ok = image.save(pictures.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".png")),
                    "PNG") &&
         ok;
  }
  return ok;
}

// The tray pictures and the application icon in every size drawn, at 1:1 on a dark and on a
// light panel (as trays come in both), then the small sizes enlarged four times.
bool ShootIcons(const std::filesystem::path& skins, const QDir& out) {
  const QDir in(QFile::decodeName(skins.string().c_str()));
  const QStringList stems = {QStringLiteral("tray_disconnected"), QStringLiteral("tray_connected"),
                             QStringLiteral("tray_request"), QStringLiteral("vardex-tolmar")};
  const QList<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
  const QList<int> zoomed = {16, 22, 24};
  // Row height: the largest icon, 256, plus 8 pixels.
  const int cell = 264;
  // The three enlarged icons take (16 + 22 + 24) * 4 = 248 pixels, and 40 more cover the gaps
  // between them and the margin.
  const int zoomWidth = (16 + 22 + 24) * 4 + 40;
  QImage sheet(8 + 2 * 740 + zoomWidth, 8 + static_cast<int>(stems.size()) * cell,
               QImage::Format_RGB32);
  sheet.fill(QColor(0x80, 0x80, 0x80));
  QPainter p(&sheet);
  for (int row = 0; row < stems.size(); ++row) {
    const int y = 4 + row * cell;
    p.fillRect(QRect(4, y, 736, cell - 8), QColor(0x20, 0x22, 0x26));
    p.fillRect(QRect(744, y, 736, cell - 8), QColor(0xee, 0xee, 0xee));
    for (int panel = 0; panel < 2; ++panel) {
      // Each panel starts 740 pixels after the one before. The eight sizes add up to 590 pixels
      // and their gaps to 56, so a full row ends at 12 + 646 = 658, inside the panel.
      int x = 12 + panel * 740;
      for (const int size : sizes) {
        QImage picture(in.filePath(QStringLiteral("%1-%2.png").arg(stems[row]).arg(size)));
        // The largest size of each icon has no size in its file name, so the plain name is tried
        // next.
        if (picture.isNull()) picture = QImage(in.filePath(stems[row] + QStringLiteral(".png")));
        // The width test keeps the sheet at 1:1. For a tray icon at 128 the fallback is the 64
        // pixel picture, which is skipped; x does not move, so no hole is left in the row.
        if (picture.isNull() || picture.width() != size) continue;
        p.drawImage(x, y + 8, picture);
        x += size + 8;
      }
    }
    // Right of both panels: 8 + 2 * 740.
    int x = 1488;
    for (const int size : zoomed) {
      const QImage picture(in.filePath(QStringLiteral("%1-%2.png").arg(stems[row]).arg(size)));
      if (picture.isNull()) continue;
      p.fillRect(QRect(x, y + 8, size * 4, size * 4), QColor(0x20, 0x22, 0x26));
      // Fast scaling repeats pixels without blending, so each one becomes a sharp 4 x 4 block that
      // can be judged singly.
      p.drawImage(x, y + 8,
                  picture.scaled(size * 4, size * 4, Qt::KeepAspectRatio, Qt::FastTransformation));
      x += size * 4 + 10;
    }
  }
  p.end();
  return sheet.save(out.filePath(QStringLiteral("icons.png")), "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before QApplication, which chooses its platform plugin when it is constructed. It
  // replaces any value from the environment, so no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3) {
    std::fputs("usage: vardex-skinshot SKINS_DIR OUT_DIR [--pictures] [--lang ID]\n", stderr);
    return 2;
  }
  const std::filesystem::path skins(args[1].toStdString());
  if (const qsizetype at = args.indexOf(QStringLiteral("--lang")); at >= 0) {
    bool hex = false;
    // The ID is parsed as hexadecimal and padded to four digits, so "407" and "0407" both lead to
    // Lang0407.ini. If nothing follows --lang, hex stays false and the run ends below.
    const uint id = at + 1 < args.size() ? args[at + 1].toUInt(&hex, 16) : 0;
    const QString digits = QString::number(id, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    const auto file = skins.parent_path() / QStringLiteral("Lang%1.ini").arg(digits).toStdString();
    if (!hex || !std::filesystem::exists(file)) {
      std::fprintf(stderr, "vardex-skinshot: no language file %s\n", file.string().c_str());
      return 2;
    }
    // Must happen before the first Shoot call, which fills the text cache in SampleTexts.
    LanguageFile() = file;
  }
  QDir out(args[2]);
  out.mkpath(QStringLiteral("."));
  bool ok = ShootMain(skins, out);
  ok = ShootEditor(skins, out) && ok;
  ok = ShootDialogs(skins, out) && ok;
  ok = ShootIcons(skins, out) && ok;
  if (args.contains(QStringLiteral("--pictures"))) ok = ConvertPictures(skins, out) && ok;
  // Exit code 1 means at least one picture failed although all were tried; 2 is kept for bad
  // arguments.
  return ok ? 0 : 1;
}
