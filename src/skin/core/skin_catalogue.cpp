#include "skin/core/skin_catalogue.h"

#include <cstdio>

namespace vardex::skin {
namespace {

constexpr auto IB = PlacementKind::ImageButton;
constexpr auto PL = PlacementKind::Plain;
constexpr auto PO = PlacementKind::PositionOnly;
constexpr auto SP = PlacementKind::Sprite;
constexpr Pic N = Pic::Normal;
constexpr Pic H = Pic::Hover;
constexpr Pic P = Pic::Pressed;
constexpr Pic F = Pic::Fourth;

constexpr LookSlots kCommand{N, H, P, N, N};
constexpr LookSlots kLitSelected{N, H, P, N, F};

constexpr std::uint16_t kKeyRows[] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26,
    0x32, 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D,
    0x15, 0x2C, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
    0x1C, 0x01, 0x0E, 0x0F, 0x39, 0x0C, 0x0D, 0x1A, 0x1B, 0x2B, 0x27, 0x28,
    0x29, 0x33, 0x34, 0x35, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42,
    0x43, 0x44, 0x57, 0x58, 0xB7, 0x45, 0xD2, 0xD3, 0xC7, 0xCF, 0xC9, 0xD1,
    0xC8, 0xD0, 0xCB, 0xCD, 0x46, 0x3A, 0xDD, 0x1D, 0x9D, 0x2A, 0x36, 0x38,
    0xB8, 0xDB, 0xDC, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49,
    0x52, 0xC5, 0x9C, 0x53, 0xB5, 0x37, 0x4A, 0x4E, 0x56,
};
static_assert(std::size(kKeyRows) == 105);

constexpr PictureSet kMainSets[] = {
    {"main", {"main_normal.jpg", "main_over.jpg", "main_down.jpg", "main_disable.jpg"}},
};

constexpr SkinKeySpec kMainKeys[] = {
    {"FUNC_PROFILES", IB, kCommand}, {"FUNC_MACRO", IB, kCommand},
    {"CONTROL_OK", IB, kCommand}, {"CONTROL_CANCEL", IB, kCommand},
    {"CONTROL_HELP", IB, kCommand}, {"CONTROL_CLOSE", IB, kCommand},
    {"CONTROL_MINIMIZE", IB, kCommand}, {"CONTROL_MENU", IB, kCommand},
    {"FLIP_1", IB, kLitSelected}, {"FLIP_2", IB, kLitSelected},
    {"FUNC_PROFILE1", IB, kLitSelected}, {"FUNC_PROFILE2", IB, kLitSelected},
    {"FUNC_PROFILE3", IB, kLitSelected}, {"FUNC_DEFAULT", IB, kLitSelected},
    {"FUNC_SWITCH", IB, kLitSelected},
    {"FUNC_REPORT1", IB, kLitSelected}, {"FUNC_REPORT2", IB, kLitSelected},
    {"FUNC_REPORT3", IB, kLitSelected}, {"FUNC_REPORT4", IB, kLitSelected},
    {"KEY_FN", IB, kLitSelected},
    {"VELNOR_LINK", IB, {N, H, F, N, N}},
    {"CONTROL2_APPLY", IB, {N, H, P, F, N}},
    {"LOCK_CAPS", IB, {N, N, N, N, H}}, {"LOCK_NUM", IB, {N, N, N, N, H}},
    {"LOCK_SCROLL", IB, {N, N, N, N, H}}, {"LOCK_AB", IB, {N, N, N, N, H}},
    {"FLIP_0", IB, {N, N, N, N, F}},
    {"VELNOR_VER", IB, {N, N, N, N, N}},
    {"LEFT_ARROW", SP}, {"RIGHT_ARROW", SP},
    {"COLOR_R", PL}, {"COLOR_G", PL}, {"COLOR_B", PL},
    {"CONTROL_UsbStatic", PL}, {"CONTROL_RGBStatic", PL}, {"CONTROL_DengStatic", PL},
    {"CONTROL_DengStaPic", PL}, {"CONTROL_XGcombox", PL}, {"CONTROL_JDTStatic", PL},
    {"CONTROL_LightStatic", PL}, {"CONTROL_LightSlider", PL}, {"CONTROL_SpeedStatic", PL},
    {"CONTROL_SpeedSlider", PL}, {"CONTROL_BLFXStatic", PL}, {"CONTROL_BLFXLStaPic", PL},
    {"CONTROL_BLFXRStaPic", PL}, {"CONTROL_FYYSStatic", PL}, {"CONTROL_FYYSButton", PL},
    {"CONTROL_FYSJSStaPic", PL}, {"CONTROL_FYSJSStatic", PL}, {"CONTROL_FYCFStatic", PL},
    {"CONTROL_FYdjcfStatic", PL}, {"CONTROL_FYggcfStatc", PL}, {"CONTROL_FYdjcfStaPic", PL},
    {"CONTROL_FYggcfStaPic", PL}, {"CONTROL_HONGPIC", PL}, {"CONTROL_HUANGPIC", PL},
    {"CONTROL_LVPIC", PL}, {"CONTROL_LANPIC", PL}, {"CONTROL_HXysStatic", PL},
    {"CONTROL_HXysButton", PL}, {"CONTROL_HXsjsStatic", PL}, {"CONTROL_HXsjsStaPic", PL},
    {"CONTROL_JTysStatic", PL}, {"CONTROL_JTysButton", PL}, {"CONTROL_USERysStatic", PL},
    {"CONTROL_USERysButton", PL}, {"CONTROL_USERjsStatic", PL}, {"CONTROL_USERjsButton", PL},
    {"CONTROL_USERgjStatic", PL}, {"CONTROL_USERgjStaPic1", PL}, {"CONTROL_USERgjStaPic2", PL},
    {"CONTROL_Color1", PL}, {"CONTROL_Color2", PL}, {"CONTROL_Color3", PL},
    {"CONTROL_Color4", PL}, {"CONTROL_Color5", PL}, {"CONTROL_Color6", PL},
    {"CONTROL_Color7", PL}, {"CONTROL_Color8", PL},
    {"CONTROL_Network", PL}, {"CONTROL_Facebook", PL}, {"CONTROL_twitter", PL},
    {"CONTROL_TSysStatic", PL}, {"CONTROL_TSysButton", PL}, {"CONTROL_TSsjsStatic", PL},
    {"CONTROL_TSsjsStaPic", PL}, {"CONTROL_CDysStatic", PL}, {"CONTROL_CDysButton", PL},
    {"CONTROL_CDsjsStatic", PL}, {"CONTROL_CDsjsStaPic", PL}, {"CONTROL_umCombo", PL},
    {"CONTROL_BLFXStatic2", PO}, {"CONTROL_BLFXLStaPic2", PO}, {"CONTROL_BLFXRStaPic2", PO},
    {"CONTROL_BLFXStatic3", PO}, {"CONTROL_BLFXLStaPic3", PO}, {"CONTROL_BLFXRStaPic3", PO},
};

constexpr PictureSet kCompositeSets[] = {
    {"key", {"key_normal.jpg", "key_over.jpg", "key_down.jpg", "key_normal.jpg"}},
    {"macro", {"macro_normal.jpg", "macro_over.jpg", "macro_down.jpg", "macro_disable.jpg"}},
    {"macro2", {"macro2_normal.jpg", "macro2_over.jpg", "macro2_down.jpg", "macro2_disable.jpg"}},
    {"media", {"media_normal.jpg", "media_over.jpg", "media_down.jpg", "media_normal.jpg"}},
    {"function",
     {"function_normal.jpg", "function_over.jpg", "function_down.jpg", "function_normal.jpg"}},
};

constexpr LookSlots kPage{N, H, P, F, N};

constexpr SkinKeySpec kCompositeKeys[] = {
    {"CONTROL_MASK", IB, kPage}, {"CONTROL_TITLE", IB, kPage}, {"CONTROL_OSK", IB, kPage},
    {"CONTROL_CLEAR", IB, kPage}, {"CONTROL_MEDIA", IB, kPage}, {"CONTROL_MACRO", IB, kPage},
    {"CONTROL_KEY", IB, kPage}, {"CONTROL_FUNCTION", IB, kPage}, {"CONTROL_OK", IB, kPage},
    {"CONTROL_CANCEL", IB, kPage}, {"FUNC_MACRO_DELETE", IB, kPage},
    {"FUNC_MACRO_ADD", IB, kPage}, {"FUNC_MACRO_UP_TOP", IB, kPage},
    {"FUNC_MACRO_UP", IB, kPage}, {"FUNC_MACRO_DOWN", IB, kPage},
    {"FUNC_MACRO_DOWN_BOTTOM", IB, kPage}, {"FUNC_MACRO_DELETE2", IB, kPage},
    {"FUNC_MACRO_CLEAR", IB, kPage}, {"FUNC_MACRO_RECORD", IB, kPage},
    {"FUNC_MACRO_RECORD_DELAY", PL}, {"FUNC_MACRO_RECORD_DELAY2", PL},
    {"FUNC_MACRO_LIST", PL}, {"FUNC_MACRO_LIST2", PL}, {"FUNC_MACRO_CYCLES", PL},
    {"FUNC_MACRO_CYCLES_PROMPT", PL}, {"TISHI_SINGLE_STATIC", PL},
    {"MARCO_NAME_SETTING", PL}, {"KEY_SETTING", PL}, {"MEDIA_SETTING_TISHI", PL},
    {"FUNCTION_KEY_SETTING_TISHI", PL}, {"FUNC_KEY_INPUT", PL}, {"FUNC_MEDIA_SELECT", PL},
    {"FUNC_FUNCTION_SELECT", PL}, {"FUNC_KEY_RADIO_KB", PL}, {"FUNC_KEY_RADIO_KB_STATIC", PL},
    {"FUNC_KEY_RADIO_MOU", PL}, {"FUNC_KEY_RADIO_MOU_STATIC", PL},
};

constexpr PictureSet kProfileSets[] = {
    {"Profile",
     {"Profile_normal.jpg", "Profile_over.jpg", "Profile_down.jpg", "Profile_down.jpg"}},
};

constexpr SkinKeySpec kProfileKeys[] = {
    {"CONTROL_OK", IB, kPage}, {"CONTROL_CANCEL", IB, kPage}, {"FUNC_ADD", IB, kPage},
    {"FUNC_LOAD", IB, kPage}, {"FUNC_DELETE", IB, kPage}, {"CONTROL2_APPLY", IB, kPage},
    {"PROGRAM_LIST", PL},
};

constexpr PictureSet kUpdateSets[] = {
    {"update", {"update_normal.jpg", "update_over.jpg", "update_over.jpg", "update_over.jpg"}},
};

constexpr LookSlots kUpdateLooks{N, H, H, H, H};

constexpr SkinKeySpec kUpdateKeys[] = {
    {"CONTROL_CUPButton", IB, kUpdateLooks}, {"CONTROL_UPButton", IB, kUpdateLooks},
    {"CONTROL_OPENButton", IB, kUpdateLooks}, {"CONTROL_BACKUPButton", IB, kUpdateLooks},
    {"CONTROL_UPStatic", PL}, {"CONTROL_UPCombox", PL},
};

const WindowSkinSpec kWindows[] = {
    {WindowId::Main, "Main.ini", kMainSets, kMainKeys},
    {WindowId::Composite, "Composite.ini", kCompositeSets, kCompositeKeys},
    {WindowId::Profile, "Profile.ini", kProfileSets, kProfileKeys},
    {WindowId::Update, "UpdateDlg.ini", kUpdateSets, kUpdateKeys},
};

constexpr std::string_view kPanelBitmaps[] = {
    "dengup.bmp", "dengdown.bmp", "leftup.bmp", "leftdown.bmp", "rightup.bmp",
    "rightdown.bmp", "upup.bmp", "updown.bmp", "downdown.bmp", "downup.bmp",
    "julong.bmp", "julongdown.bmp", "kuosan.bmp", "kuosandown.bmp", "hong.bmp",
    "hongok.bmp", "huang.bmp", "huangok.bmp", "lv.bmp", "lvok.bmp",
    "lan.bmp", "lanok.bmp", "sjsup.bmp", "sjsdown.bmp", "user1up.bmp",
    "user1down.bmp", "user2up.bmp", "user2down.bmp",
};

}  // namespace

const WindowSkinSpec& windowSkin(WindowId id) { return kWindows[static_cast<std::size_t>(id)]; }

std::span<const WindowSkinSpec> allWindowSkins() { return kWindows; }

std::span<const std::uint16_t> keyboardKeyRows() { return kKeyRows; }

std::string keySkinName(unsigned row) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "KEY_%03X", row & 0xFFFu);
    return buf;
}

std::string gKeySkinName(int n) { return "FUNC_G" + std::to_string(n); }

std::string dKeySkinName(int n) { return "KEY_D" + std::to_string(n); }

LookSlots keyLooks() { return kLitSelected; }

std::span<const std::string_view> lightingPanelBitmaps() { return kPanelBitmaps; }

}  // namespace vardex::skin
