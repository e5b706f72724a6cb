/*
 * Holds the fixed tables that tie each window to its INI file, its picture sets and the keys to
 * read from it, and derives the list of keyboard buttons from them. The accessors hand out views
 * of static data, so callers copy nothing. The looks of the keyboard buttons come from the main
 * window's table, so a change there reaches both. The position of a row carries meaning in
 * kWindows and kKeyRows.
 */
#include "skin/core/skin_catalogue.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace vardex::skin {
namespace {

// Short aliases keep each table row on one line.
constexpr auto kIb = PlacementKind::ImageButton;
constexpr auto kPl = PlacementKind::Plain;
constexpr auto kPo = PlacementKind::PositionOnly;
constexpr auto kSp = PlacementKind::Sprite;
constexpr Pic kN = Pic::Normal;
constexpr Pic kH = Pic::Hover;
constexpr Pic kP = Pic::Pressed;
constexpr Pic kF = Pic::Fourth;

constexpr LookSlots kCommand{kN, kH, kP, kN, kN};
// Differs from kCommand in the last slot alone, which takes the fourth picture instead of the
// normal one.
constexpr LookSlots kLitSelected{kN, kH, kP, kN, kF};

// The position in this table becomes the index of the button in KeyboardSkinButtons, so inserting
// or reordering entries renumbers the keys behind them. The value itself only goes into the skin
// name.
constexpr std::uint16_t kKeyRows[] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x02, 0x03, 0x04, 0x05,
    0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x1C, 0x01, 0x0E, 0x0F, 0x39, 0x0C, 0x0D, 0x1A, 0x1B,
    0x2B, 0x27, 0x28, 0x29, 0x33, 0x34, 0x35, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42,
    0x43, 0x44, 0x57, 0x58, 0xB7, 0x45, 0xD2, 0xD3, 0xC7, 0xCF, 0xC9, 0xD1, 0xC8, 0xD0, 0xCB,
    0xCD, 0x46, 0x3A, 0xDD, 0x1D, 0x9D, 0x2A, 0x36, 0x38, 0xB8, 0xDB, 0xDC, 0x4F, 0x50, 0x51,
    0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52, 0xC5, 0x9C, 0x53, 0xB5, 0x37, 0x4A, 0x4E, 0x56,
};
// Catches an entry lost or added by mistake while the table is edited.
static_assert(std::size(kKeyRows) == 105);

constexpr PictureSet kMainSets[] = {
    {"main", {"main_normal.jpg", "main_over.jpg", "main_down.jpg", "main_disable.jpg"}},
};

// MainLooksOf also searches this table for the keyboard buttons and takes the first row with a
// matching key, so a second row for the same key would have no effect there. Rows that give no
// looks are for controls other than image buttons.
constexpr SkinKeySpec kMainKeys[] = {
    {"FUNC_PROFILES", kIb, kCommand},
    {"FUNC_MACRO", kIb, kCommand},
    {"CONTROL_OK", kIb, kCommand},
    {"CONTROL_CANCEL", kIb, kCommand},
    {"CONTROL_HELP", kIb, kCommand},
    {"CONTROL_CLOSE", kIb, kCommand},
    {"CONTROL_MINIMIZE", kIb, kCommand},
    {"CONTROL_MENU", kIb, kCommand},
    {"FLIP_1", kIb, kLitSelected},
    {"FLIP_2", kIb, kLitSelected},
    {"FUNC_PROFILE1", kIb, kLitSelected},
    {"FUNC_PROFILE2", kIb, kLitSelected},
    {"FUNC_PROFILE3", kIb, kLitSelected},
    {"FUNC_DEFAULT", kIb, kLitSelected},
    {"FUNC_SWITCH", kIb, kLitSelected},
    {"FUNC_REPORT1", kIb, kLitSelected},
    {"FUNC_REPORT2", kIb, kLitSelected},
    {"FUNC_REPORT3", kIb, kLitSelected},
    {"FUNC_REPORT4", kIb, kLitSelected},
    {"KEY_FN", kIb, kLitSelected},
    {"VELNOR_LINK", kIb, {kN, kH, kF, kN, kN}},
    {"CONTROL2_APPLY", kIb, {kN, kH, kP, kF, kN}},
    {"LOCK_CAPS", kIb, {kN, kN, kN, kN, kH}},
    {"LOCK_NUM", kIb, {kN, kN, kN, kN, kH}},
    {"LOCK_SCROLL", kIb, {kN, kN, kN, kN, kH}},
    {"LOCK_AB", kIb, {kN, kN, kN, kN, kH}},
    {"FLIP_0", kIb, {kN, kN, kN, kN, kF}},
    {"VELNOR_VER", kIb, {kN, kN, kN, kN, kN}},
    {"LEFT_ARROW", kSp},
    {"RIGHT_ARROW", kSp},
    {"COLOR_R", kPl},
    {"COLOR_G", kPl},
    {"COLOR_B", kPl},
    {"CONTROL_UsbStatic", kPl},
    {"CONTROL_RGBStatic", kPl},
    {"CONTROL_DengStatic", kPl},
    {"CONTROL_DengStaPic", kPl},
    {"CONTROL_XGcombox", kPl},
    {"CONTROL_JDTStatic", kPl},
    {"CONTROL_LightStatic", kPl},
    {"CONTROL_LightSlider", kPl},
    {"CONTROL_SpeedStatic", kPl},
    {"CONTROL_SpeedSlider", kPl},
    {"CONTROL_BLFXStatic", kPl},
    {"CONTROL_BLFXLStaPic", kPl},
    {"CONTROL_BLFXRStaPic", kPl},
    {"CONTROL_FYYSStatic", kPl},
    {"CONTROL_FYYSButton", kPl},
    {"CONTROL_FYSJSStaPic", kPl},
    {"CONTROL_FYSJSStatic", kPl},
    {"CONTROL_FYCFStatic", kPl},
    {"CONTROL_FYdjcfStatic", kPl},
    {"CONTROL_FYggcfStatc", kPl},
    {"CONTROL_FYdjcfStaPic", kPl},
    {"CONTROL_FYggcfStaPic", kPl},
    {"CONTROL_HONGPIC", kPl},
    {"CONTROL_HUANGPIC", kPl},
    {"CONTROL_LVPIC", kPl},
    {"CONTROL_LANPIC", kPl},
    {"CONTROL_HXysStatic", kPl},
    {"CONTROL_HXysButton", kPl},
    {"CONTROL_HXsjsStatic", kPl},
    {"CONTROL_HXsjsStaPic", kPl},
    {"CONTROL_JTysStatic", kPl},
    {"CONTROL_JTysButton", kPl},
    {"CONTROL_USERysStatic", kPl},
    {"CONTROL_USERysButton", kPl},
    {"CONTROL_USERjsStatic", kPl},
    {"CONTROL_USERjsButton", kPl},
    {"CONTROL_USERgjStatic", kPl},
    {"CONTROL_USERgjStaPic1", kPl},
    {"CONTROL_USERgjStaPic2", kPl},
    {"CONTROL_Color1", kPl},
    {"CONTROL_Color2", kPl},
    {"CONTROL_Color3", kPl},
    {"CONTROL_Color4", kPl},
    {"CONTROL_Color5", kPl},
    {"CONTROL_Color6", kPl},
    {"CONTROL_Color7", kPl},
    {"CONTROL_Color8", kPl},
    {"CONTROL_Network", kPl},
    {"CONTROL_Facebook", kPl},
    {"CONTROL_twitter", kPl},
    {"CONTROL_TSysStatic", kPl},
    {"CONTROL_TSysButton", kPl},
    {"CONTROL_TSsjsStatic", kPl},
    {"CONTROL_TSsjsStaPic", kPl},
    {"CONTROL_CDysStatic", kPl},
    {"CONTROL_CDysButton", kPl},
    {"CONTROL_CDsjsStatic", kPl},
    {"CONTROL_CDsjsStaPic", kPl},
    {"CONTROL_umCombo", kPl},
    {"CONTROL_BLFXStatic2", kPo},
    {"CONTROL_BLFXLStaPic2", kPo},
    {"CONTROL_BLFXRStaPic2", kPo},
    {"CONTROL_BLFXStatic3", kPo},
    {"CONTROL_BLFXLStaPic3", kPo},
    {"CONTROL_BLFXRStaPic3", kPo},
};

// Each set names four files, with the fourth standing in for Pic::Fourth. Sets without a picture
// of their own for it repeat the normal one, so a look that picks the fourth picture then appears
// as normal.
constexpr PictureSet kCompositeSets[] = {
    {"key", {"key_normal.jpg", "key_over.jpg", "key_down.jpg", "key_normal.jpg"}},
    {"macro", {"macro_normal.jpg", "macro_over.jpg", "macro_down.jpg", "macro_disable.jpg"}},
    {"macro2", {"macro2_normal.jpg", "macro2_over.jpg", "macro2_down.jpg", "macro2_disable.jpg"}},
    {"media", {"media_normal.jpg", "media_over.jpg", "media_down.jpg", "media_normal.jpg"}},
    {"function",
     {"function_normal.jpg", "function_over.jpg", "function_down.jpg", "function_normal.jpg"}},
};

// Unlike kCommand, the fourth slot takes the fourth picture, so what it shows depends on the set
// in use: a separate picture for "macro", the normal one again for "key".
constexpr LookSlots kPage{kN, kH, kP, kF, kN};

// Key names are unique only within a window. CONTROL_OK has the looks kPage here but kCommand in
// the main window, so a key must be looked up in the table of its own window.
constexpr SkinKeySpec kCompositeKeys[] = {
    {"CONTROL_MASK", kIb, kPage},
    {"CONTROL_TITLE", kIb, kPage},
    {"CONTROL_OSK", kIb, kPage},
    {"CONTROL_CLEAR", kIb, kPage},
    {"CONTROL_MEDIA", kIb, kPage},
    {"CONTROL_MACRO", kIb, kPage},
    {"CONTROL_KEY", kIb, kPage},
    {"CONTROL_FUNCTION", kIb, kPage},
    {"CONTROL_OK", kIb, kPage},
    {"CONTROL_CANCEL", kIb, kPage},
    {"FUNC_MACRO_DELETE", kIb, kPage},
    {"FUNC_MACRO_ADD", kIb, kPage},
    {"FUNC_MACRO_UP_TOP", kIb, kPage},
    {"FUNC_MACRO_UP", kIb, kPage},
    {"FUNC_MACRO_DOWN", kIb, kPage},
    {"FUNC_MACRO_DOWN_BOTTOM", kIb, kPage},
    {"FUNC_MACRO_DELETE2", kIb, kPage},
    {"FUNC_MACRO_CLEAR", kIb, kPage},
    {"FUNC_MACRO_RECORD", kIb, kPage},
    {"FUNC_MACRO_RECORD_DELAY", kPl},
    {"FUNC_MACRO_RECORD_DELAY2", kPl},
    {"FUNC_MACRO_LIST", kPl},
    {"FUNC_MACRO_LIST2", kPl},
    {"FUNC_MACRO_CYCLES", kPl},
    {"FUNC_MACRO_CYCLES_PROMPT", kPl},
    {"TISHI_SINGLE_STATIC", kPl},
    {"MARCO_NAME_SETTING", kPl},
    {"KEY_SETTING", kPl},
    {"MEDIA_SETTING_TISHI", kPl},
    {"FUNCTION_KEY_SETTING_TISHI", kPl},
    {"FUNC_KEY_INPUT", kPl},
    {"FUNC_MEDIA_SELECT", kPl},
    {"FUNC_FUNCTION_SELECT", kPl},
    {"FUNC_KEY_RADIO_KB", kPl},
    {"FUNC_KEY_RADIO_KB_STATIC", kPl},
    {"FUNC_KEY_RADIO_MOU", kPl},
    {"FUNC_KEY_RADIO_MOU_STATIC", kPl},
};

// The fourth file repeats the pressed picture, so the fourth slot of kPage looks the same as
// pressed in this window.
constexpr PictureSet kProfileSets[] = {
    {"Profile", {"Profile_normal.jpg", "Profile_over.jpg", "Profile_down.jpg", "Profile_down.jpg"}},
};

constexpr SkinKeySpec kProfileKeys[] = {
    {"CONTROL_OK", kIb, kPage}, {"CONTROL_CANCEL", kIb, kPage}, {"FUNC_ADD", kIb, kPage},
    {"FUNC_LOAD", kIb, kPage},  {"FUNC_DELETE", kIb, kPage},    {"CONTROL2_APPLY", kIb, kPage},
    {"PROGRAM_LIST", kPl},
};

constexpr PictureSet kUpdateSets[] = {
    {"update", {"update_normal.jpg", "update_over.jpg", "update_over.jpg", "update_over.jpg"}},
};

// Uses the first two pictures only, and the set above has just two distinct files. Giving this
// window a separate pressed picture means changing both the set and these slots.
constexpr LookSlots kUpdateLooks{kN, kH, kH, kH, kH};

constexpr SkinKeySpec kUpdateKeys[] = {
    {"CONTROL_CUPButton", kIb, kUpdateLooks},
    {"CONTROL_UPButton", kIb, kUpdateLooks},
    {"CONTROL_OPENButton", kIb, kUpdateLooks},
    {"CONTROL_BACKUPButton", kIb, kUpdateLooks},
    {"CONTROL_UPStatic", kPl},
    {"CONTROL_UPCombox", kPl},
};

// As in the profile window, the fourth place repeats the pressed picture.
constexpr PictureSet kAppProfilesSets[] = {
    {"AppProfiles",
     {"app_profiles_normal.jpg", "app_profiles_over.jpg", "app_profiles_down.jpg",
      "app_profiles_down.jpg"}},
};

constexpr SkinKeySpec kAppProfilesKeys[] = {
    {"FUNC_APP_ADD", kIb, kPage},    {"FUNC_APP_UP", kIb, kPage},    {"FUNC_APP_DOWN", kIb, kPage},
    {"FUNC_APP_REMOVE", kIb, kPage}, {"CONTROL2_APPLY", kIb, kPage}, {"CONTROL_CANCEL", kIb, kPage},
    {"APP_RULE_LIST", kPl},          {"APP_ID_INPUT", kPl},          {"APP_TITLE_INPUT", kPl},
    {"APP_PROFILE_CHOICE", kPl},     {"APP_FALLBACK_PROMPT", kPl},   {"APP_FALLBACK_CHOICE", kPl},
    {"APP_DESKTOP_NOTE", kPl},
};

// Rows must stand in the order of the WindowId values, because WindowSkin uses the id as an index.
// A row out of place would hand one window the INI file and keys of another.
const WindowSkinSpec kWindows[] = {
    {WindowId::Main, "Main.ini", kMainSets, kMainKeys},
    {WindowId::Composite, "Composite.ini", kCompositeSets, kCompositeKeys},
    {WindowId::Profile, "Profile.ini", kProfileSets, kProfileKeys},
    {WindowId::Update, "UpdateDlg.ini", kUpdateSets, kUpdateKeys},
    {WindowId::AppProfiles, "AppProfiles.ini", kAppProfilesSets, kAppProfilesKeys},
};

// The two pictures of a control stand side by side, but not in a uniform order: "upup.bmp" comes
// before "updown.bmp", while "downdown.bmp" comes before "downup.bmp". An odd or even position
// therefore does not tell which state a file shows.
constexpr std::string_view kPanelBitmaps[] = {
    "dengup.bmp",    "dengdown.bmp",   "leftup.bmp",    "leftdown.bmp",   "rightup.bmp",
    "rightdown.bmp", "upup.bmp",       "updown.bmp",    "downdown.bmp",   "downup.bmp",
    "julong.bmp",    "julongdown.bmp", "kuosan.bmp",    "kuosandown.bmp", "hong.bmp",
    "hongok.bmp",    "huang.bmp",      "huangok.bmp",   "lv.bmp",         "lvok.bmp",
    "lan.bmp",       "lanok.bmp",      "sjsup.bmp",     "sjsdown.bmp",    "user1up.bmp",
    "user1down.bmp", "user2up.bmp",    "user2down.bmp",
};

}  // namespace

// The id is not range-checked, so a new WindowId needs its row in kWindows before it is passed
// here.
const WindowSkinSpec& WindowSkin(WindowId id) { return kWindows[static_cast<std::size_t>(id)]; }

std::span<const WindowSkinSpec> AllWindowSkins() { return kWindows; }

std::span<const std::uint16_t> KeyboardKeyRows() { return kKeyRows; }

// The mask keeps the number to three hex digits, so the name has seven characters and fits the
// buffer. 0x1E gives "KEY_01E"; rows that differ only above the low 12 bits share a name.
std::string KeySkinName(unsigned row) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "KEY_%03X", row & 0xFFFu);
  return buf;
}

// The number is decimal and not padded: 3 gives "FUNC_G3", unlike the three-digit names of
// KeySkinName.
std::string GKeySkinName(int n) { return "FUNC_G" + std::to_string(n); }

std::string DKeySkinName(int n) { return "KEY_D" + std::to_string(n); }

// The same looks that MainLooksOf falls back to, so both must change together if ordinary keys are
// to look different.
LookSlots KeyLooks() { return kLitSelected; }

std::span<const std::string_view> LightingPanelBitmaps() { return kPanelBitmaps; }

namespace {

// Generated names such as "KEY_01E" or "FUNC_G1" have no row in kMainKeys and get the fallback,
// while "LOCK_AB" finds its own row there.
LookSlots MainLooksOf(std::string_view key) {
  for (const SkinKeySpec& spec : kMainKeys) {
    if (spec.key == key) return spec.looks;
  }
  return kLitSelected;
}

// Lists 130 buttons: 105 keys from kKeyRows, 9 G keys, 6 D keys and 10 single entries. What the
// index counts depends on the part, so it identifies a button only together with the part.
std::vector<KeyboardSkinButton> BuildKeyboardSkinButtons() {
  std::vector<KeyboardSkinButton> list;
  const auto add = [&list](std::string key, KeyboardPart part, int index) {
    // Must be looked up before the next line moves the key away.
    const LookSlots looks = MainLooksOf(key);
    list.push_back({std::move(key), part, index, kIb, looks});
  };
  add("LOCK_AB", KeyboardPart::AbIndicator, 0);
  // G and D keys count from 1, so that the index equals the number in the name.
  for (int n = 1; n <= 9; ++n) add(GKeySkinName(n), KeyboardPart::GKey, n);
  add("FLIP_0", KeyboardPart::FlipIndicator, 0);
  for (int n = 1; n <= 6; ++n) add(DKeySkinName(n), KeyboardPart::DKey, n);
  // The index is the position in kKeyRows, not the value stored there: 0x1E gets 0 and 0x30 gets
  // 1.
  for (std::size_t i = 0; i < std::size(kKeyRows); ++i)
    add(KeySkinName(kKeyRows[i]), KeyboardPart::Key, static_cast<int>(i));
  add("KEY_FN", KeyboardPart::Fn, 0);
  // Here the index is one less than the number in the name: "FLIP_1" gets 0 and "FLIP_2" gets 1.
  add("FLIP_1", KeyboardPart::FlipButton, 0);
  add("FLIP_2", KeyboardPart::FlipButton, 1);
  add("LOCK_CAPS", KeyboardPart::LockIndicator, 0);
  add("LOCK_NUM", KeyboardPart::LockIndicator, 1);
  add("LOCK_SCROLL", KeyboardPart::LockIndicator, 2);
  // The arrows bypass add, which would mark them as image buttons and give them looks; as sprites
  // they carry empty ones.
  list.push_back({"LEFT_ARROW", KeyboardPart::Arrow, 0, kSp, {}});
  list.push_back({"RIGHT_ARROW", KeyboardPart::Arrow, 1, kSp, {}});
  return list;
}

}  // namespace

std::span<const KeyboardSkinButton> KeyboardSkinButtons() {
  // Built at the first call and kept until the program ends, so the spans handed out stay valid.
  // The language makes sure that only one thread builds it.
  static const std::vector<KeyboardSkinButton> kList = BuildKeyboardSkinButtons();
  return kList;
}

// Compares exactly, letter case included, although lookups in the INI file ignore case: "KEY_FN"
// is found and "key_fn" is not. Each call walks the list from the start.
bool IsKeyboardSkinKey(std::string_view key) {
  const auto list = KeyboardSkinButtons();
  return std::any_of(list.begin(), list.end(),
                     [key](const KeyboardSkinButton& b) { return b.key == key; });
}

}  // namespace vardex::skin
