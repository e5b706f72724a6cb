#include "platform/qt/native_keys.h"

#include <algorithm>

namespace vardex::platform::qt {

namespace {

constexpr PcKeyCode Plain(uint8_t scan, uint8_t vk) { return {scan, false, vk}; }
constexpr PcKeyCode E0(uint8_t scan, uint8_t vk) { return {scan, true, vk}; }

// Sorted by evdev code (linux/input-event-codes.h names in the comments).
constexpr EvdevKey kTable[] = {
    {1, Plain(0x01, 0x1B)},    // ESC
    {2, Plain(0x02, 0x31)},    // 1
    {3, Plain(0x03, 0x32)},    // 2
    {4, Plain(0x04, 0x33)},    // 3
    {5, Plain(0x05, 0x34)},    // 4
    {6, Plain(0x06, 0x35)},    // 5
    {7, Plain(0x07, 0x36)},    // 6
    {8, Plain(0x08, 0x37)},    // 7
    {9, Plain(0x09, 0x38)},    // 8
    {10, Plain(0x0A, 0x39)},   // 9
    {11, Plain(0x0B, 0x30)},   // 0
    {12, Plain(0x0C, 0xBD)},   // MINUS
    {13, Plain(0x0D, 0xBB)},   // EQUAL
    {14, Plain(0x0E, 0x08)},   // BACKSPACE
    {15, Plain(0x0F, 0x09)},   // TAB
    {16, Plain(0x10, 0x51)},   // Q
    {17, Plain(0x11, 0x57)},   // W
    {18, Plain(0x12, 0x45)},   // E
    {19, Plain(0x13, 0x52)},   // R
    {20, Plain(0x14, 0x54)},   // T
    {21, Plain(0x15, 0x59)},   // Y
    {22, Plain(0x16, 0x55)},   // U
    {23, Plain(0x17, 0x49)},   // I
    {24, Plain(0x18, 0x4F)},   // O
    {25, Plain(0x19, 0x50)},   // P
    {26, Plain(0x1A, 0xDB)},   // LEFTBRACE
    {27, Plain(0x1B, 0xDD)},   // RIGHTBRACE
    {28, Plain(0x1C, 0x0D)},   // ENTER
    {29, Plain(0x1D, 0xA2)},   // LEFTCTRL
    {30, Plain(0x1E, 0x41)},   // A
    {31, Plain(0x1F, 0x53)},   // S
    {32, Plain(0x20, 0x44)},   // D
    {33, Plain(0x21, 0x46)},   // F
    {34, Plain(0x22, 0x47)},   // G
    {35, Plain(0x23, 0x48)},   // H
    {36, Plain(0x24, 0x4A)},   // J
    {37, Plain(0x25, 0x4B)},   // K
    {38, Plain(0x26, 0x4C)},   // L
    {39, Plain(0x27, 0xBA)},   // SEMICOLON
    {40, Plain(0x28, 0xDE)},   // APOSTROPHE
    {41, Plain(0x29, 0xC0)},   // GRAVE
    {42, Plain(0x2A, 0xA0)},   // LEFTSHIFT
    {43, Plain(0x2B, 0xDC)},   // BACKSLASH
    {44, Plain(0x2C, 0x5A)},   // Z
    {45, Plain(0x2D, 0x58)},   // X
    {46, Plain(0x2E, 0x43)},   // C
    {47, Plain(0x2F, 0x56)},   // V
    {48, Plain(0x30, 0x42)},   // B
    {49, Plain(0x31, 0x4E)},   // N
    {50, Plain(0x32, 0x4D)},   // M
    {51, Plain(0x33, 0xBC)},   // COMMA
    {52, Plain(0x34, 0xBE)},   // DOT
    {53, Plain(0x35, 0xBF)},   // SLASH
    {54, Plain(0x36, 0xA1)},   // RIGHTSHIFT
    {55, Plain(0x37, 0x6A)},   // KPASTERISK
    {56, Plain(0x38, 0xA4)},   // LEFTALT
    {57, Plain(0x39, 0x20)},   // SPACE
    {58, Plain(0x3A, 0x14)},   // CAPSLOCK
    {59, Plain(0x3B, 0x70)},   // F1
    {60, Plain(0x3C, 0x71)},   // F2
    {61, Plain(0x3D, 0x72)},   // F3
    {62, Plain(0x3E, 0x73)},   // F4
    {63, Plain(0x3F, 0x74)},   // F5
    {64, Plain(0x40, 0x75)},   // F6
    {65, Plain(0x41, 0x76)},   // F7
    {66, Plain(0x42, 0x77)},   // F8
    {67, Plain(0x43, 0x78)},   // F9
    {68, Plain(0x44, 0x79)},   // F10
    {69, E0(0x45, 0x90)},      // NUMLOCK: E0 45 on a PC keyboard message; Pause is plain 45
    {70, Plain(0x46, 0x91)},   // SCROLLLOCK
    {71, Plain(0x47, 0x67)},   // KP7
    {72, Plain(0x48, 0x68)},   // KP8
    {73, Plain(0x49, 0x69)},   // KP9
    {74, Plain(0x4A, 0x6D)},   // KPMINUS
    {75, Plain(0x4B, 0x64)},   // KP4
    {76, Plain(0x4C, 0x65)},   // KP5
    {77, Plain(0x4D, 0x66)},   // KP6
    {78, Plain(0x4E, 0x6B)},   // KPPLUS
    {79, Plain(0x4F, 0x61)},   // KP1
    {80, Plain(0x50, 0x62)},   // KP2
    {81, Plain(0x51, 0x63)},   // KP3
    {82, Plain(0x52, 0x60)},   // KP0
    {83, Plain(0x53, 0x6E)},   // KPDOT
    {86, Plain(0x56, 0xE2)},   // 102ND (the key beside Left Shift)
    {87, Plain(0x57, 0x7A)},   // F11
    {88, Plain(0x58, 0x7B)},   // F12
    {89, Plain(0x73, 0xC1)},   // RO
    {92, Plain(0x79, 0xFF)},   // HENKAN
    {93, Plain(0x70, 0xFF)},   // KATAKANAHIRAGANA
    {94, Plain(0x7B, 0xEB)},   // MUHENKAN
    {96, E0(0x1C, 0x0D)},      // KPENTER
    {97, E0(0x1D, 0xA3)},      // RIGHTCTRL
    {98, E0(0x35, 0x6F)},      // KPSLASH
    {99, E0(0x37, 0x2C)},      // SYSRQ (the Print Screen key)
    {100, E0(0x38, 0xA5)},     // RIGHTALT
    {102, E0(0x47, 0x24)},     // HOME
    {103, E0(0x48, 0x26)},     // UP
    {104, E0(0x49, 0x21)},     // PAGEUP
    {105, E0(0x4B, 0x25)},     // LEFT
    {106, E0(0x4D, 0x27)},     // RIGHT
    {107, E0(0x4F, 0x23)},     // END
    {108, E0(0x50, 0x28)},     // DOWN
    {109, E0(0x51, 0x22)},     // PAGEDOWN
    {110, E0(0x52, 0x2D)},     // INSERT
    {111, E0(0x53, 0x2E)},     // DELETE
    {113, E0(0x20, 0xAD)},     // MUTE
    {114, E0(0x2E, 0xAE)},     // VOLUMEDOWN
    {115, E0(0x30, 0xAF)},     // VOLUMEUP
    {116, E0(0x5E, 0xFF)},     // POWER
    {119, Plain(0x45, 0x13)},  // PAUSE
    {121, Plain(0x7E, 0xC2)},  // KPCOMMA
    {122, Plain(0x72, 0xFF)},  // HANGEUL (reported once, without a release)
    {123, Plain(0x71, 0xE9)},  // HANJA (reported once, without a release)
    {124, Plain(0x7D, 0xFF)},  // YEN
    {125, E0(0x5B, 0x5B)},     // LEFTMETA
    {126, E0(0x5C, 0x5C)},     // RIGHTMETA
    {127, E0(0x5D, 0x5D)},     // COMPOSE (the menu key)
    {128, E0(0x68, 0xA9)},     // STOP (browser stop)
    {140, E0(0x21, 0xB7)},     // CALC
    {142, E0(0x5F, 0x5F)},     // SLEEP
    {143, E0(0x63, 0xFF)},     // WAKEUP
    {155, E0(0x6C, 0xB4)},     // MAIL
    {156, E0(0x66, 0xAB)},     // BOOKMARKS
    {157, E0(0x6B, 0xB6)},     // COMPUTER
    {158, E0(0x6A, 0xA6)},     // BACK
    {159, E0(0x69, 0xA7)},     // FORWARD
    {163, E0(0x19, 0xB0)},     // NEXTSONG
    {164, E0(0x22, 0xB3)},     // PLAYPAUSE
    {165, E0(0x10, 0xB1)},     // PREVIOUSSONG
    {166, E0(0x24, 0xB2)},     // STOPCD
    {172, E0(0x32, 0xAC)},     // HOMEPAGE
    {173, E0(0x67, 0xA8)},     // REFRESH
    {183, Plain(0x64, 0x7C)},  // F13
    {217, E0(0x65, 0xAA)},     // SEARCH
    {226, E0(0x6D, 0xB5)},     // MEDIA
};

}  // namespace

std::span<const EvdevKey> EvdevKeyTable() { return kTable; }

std::optional<PcKeyCode> PcKeyOfEvdev(uint32_t evdevCode) {
  const auto* it =
      std::lower_bound(std::begin(kTable), std::end(kTable), evdevCode,
                       [](const EvdevKey& entry, uint32_t code) { return entry.evdevCode < code; });
  if (it == std::end(kTable) || it->evdevCode != evdevCode) return std::nullopt;
  return it->pc;
}

std::optional<PcKeyCode> PcKeyOfNativeScanCode(uint32_t nativeScanCode) {
  if (nativeScanCode < kEvdevToNativeOffset) return std::nullopt;
  return PcKeyOfEvdev(nativeScanCode - kEvdevToNativeOffset);
}

}  // namespace vardex::platform::qt
