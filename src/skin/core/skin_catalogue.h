#pragma once
// What each skinned window reads from its skin file: the picture files of its state sets and every
// "BUTTONINFO" key with the way the control under it is placed and which picture each of its five
// looks comes from. The generator, the screenshot tool and the windows share this one list.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vardex::skin {

enum class WindowId : std::uint8_t { Main, Composite, Profile, Update, AppProfiles };

enum class PlacementKind : std::uint8_t {
  ImageButton,   // moved and sized; looks cut from the state pictures; disabled at 1,1
  Plain,         // moved and sized
  PositionOnly,  // moved, keeps its size
  Sprite,        // rectangle from "BUTTONINFO", picture position from "BUTTONINFO2"
};

// Index into a picture set: the four files of a set in slot order normal, hover, pressed and the
// fourth picture (the main window's lit picture, a page's disabled picture).
enum class Pic : std::uint8_t { Normal = 0, Hover = 1, Pressed = 2, Fourth = 3 };

// The five looks of an image button in slot order: normal, hover, pressed, disabled, selected.
using LookSlots = std::array<Pic, 5>;

struct SkinKeySpec {
  std::string_view key;
  PlacementKind kind = PlacementKind::Plain;
  LookSlots looks{Pic::Normal, Pic::Hover, Pic::Pressed, Pic::Normal, Pic::Normal};
};

struct PictureSet {
  std::string_view name;                  // "main", "key", "macro", ...
  std::array<std::string_view, 4> files;  // file names inside the Skins folder
};

struct WindowSkinSpec {
  WindowId id;
  std::string_view iniFile;  // file name inside the Skins folder
  std::span<const PictureSet> sets;
  std::span<const SkinKeySpec> keys;  // without the 105 keys, G keys and D keys (see below)
};

const WindowSkinSpec& WindowSkin(WindowId id);
std::span<const WindowSkinSpec> AllWindowSkins();

// Key rows of the 105 keys of the keyboard view, in the order of its key table (position 0..104).
std::span<const std::uint16_t> KeyboardKeyRows();

// "KEY_%03X" of a key row (Print, row 0xB7, is "KEY_0B7").
std::string KeySkinName(unsigned row);
// "FUNC_G%d" of G key n, 1..9.
std::string GKeySkinName(int n);
// Skin keys of the six keys D1..D6 that share the top row with F1..F4 (flip state 1): "KEY_D%d".
std::string DKeySkinName(int n);

// Every image-button key of the main window that draws a keyboard key: G1..G9, the 105 keys,
// Fn and D1..D6, all with the key looks (normal, hover, pressed, normal, lit).
LookSlots KeyLooks();

// The parts of the main window's keyboard picture.
enum class KeyboardPart : std::uint8_t {
  AbIndicator,    // "LOCK_AB"
  GKey,           // index 1..9: "FUNC_G%d"
  FlipIndicator,  // "FLIP_0"
  DKey,           // index 1..6: "KEY_D%d"
  Key,            // index 0..104: position in the key table, "KEY_%03X" of its row
  Fn,             // "KEY_FN"
  FlipButton,     // index 0 left "FLIP_1", 1 right "FLIP_2"
  LockIndicator,  // index 0 "LOCK_CAPS", 1 "LOCK_NUM", 2 "LOCK_SCROLL"
  Arrow,          // index 0 "LEFT_ARROW", 1 "RIGHT_ARROW" (sprite buttons)
};

struct KeyboardSkinButton {
  std::string key;
  KeyboardPart part;
  int index = 0;
  PlacementKind kind = PlacementKind::ImageButton;
  LookSlots looks{};  // image buttons only
};

// Every button of the keyboard picture, bottom first: a control that lies over another comes
// after it, so creating them in this order stacks them right (G keys over "LOCK_AB"; D1..D6,
// F1..F5 and the Flip buttons over "FLIP_0"; the arrows over the Flip buttons; "]}" after Enter).
// Looks are those of the main window's key list.
std::span<const KeyboardSkinButton> KeyboardSkinButtons();
// Whether `key` names one of those buttons.
bool IsKeyboardSkinKey(std::string_view key);

// Files of the main window that are not part of its state sets.
inline constexpr std::string_view kArrowSprite = "Arrow.jpg";
inline constexpr std::string_view kMarkOffPicture = "main_color0.jpg";
inline constexpr std::string_view kMarkOnPicture = "main_color1.jpg";
inline constexpr std::string_view kUserColourTemplate = "UserDengColor_3.userd";
inline constexpr std::string_view kScreenSection = "SCREEN";

// Keys of the arrow sprites in "BUTTONINFO2" ("%s%d" with animation frame 1).
inline constexpr std::string_view kLeftArrowUp = "UP_ARROW_LEFT1";
inline constexpr std::string_view kLeftArrowDown = "DOWN_ARROW_LEFT1";
inline constexpr std::string_view kRightArrowUp = "UP_ARROW_RIGHT1";
inline constexpr std::string_view kRightArrowDown = "DOWN_ARROW_RIGHT1";

// Bitmaps of the lighting panel, loaded from the folder of "Main.ini".
std::span<const std::string_view> LightingPanelBitmaps();  // fixed names, without the series
inline constexpr int kBusyFrames = 10;                     // "jdt1.bmp" .. "jdt10.bmp"
inline constexpr int kSliderLevels = 26;                   // "0.bmp" .. "25.bmp"
inline constexpr int kSwatches = 8;                        // "Color1.bmp" .. "Color8.bmp"

}  // namespace vardex::skin
