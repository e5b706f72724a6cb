// PC keyboard codes of the keys the X server or Wayland compositor reports. Both report a key by
// its Linux evdev code + 8 (the X keycode, QKeyEvent::nativeScanCode()); the table turns that into
// what a PC keyboard message carries: the set-1 scan code, whether it has the E0 prefix (the
// extended flag) and the virtual-key code. The virtual-key codes are the ones the key code table
// lists for those keys (the left/right forms for Shift, Ctrl and Alt), 0xFF where it lists none.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace vardex::platform::qt {

// X keycodes are evdev codes moved up by this much.
inline constexpr uint32_t kEvdevToNativeOffset = 8;
inline constexpr uint8_t kNoVirtualKeyCode = 0xFF;

struct PcKeyCode {
  uint8_t scanCode = 0;  // set-1 scan code without the E0 prefix
  bool extended = false;
  uint8_t virtualKey = kNoVirtualKeyCode;
  friend bool operator==(const PcKeyCode&, const PcKeyCode&) = default;
};

struct EvdevKey {
  uint16_t evdevCode;
  PcKeyCode pc;
};

// Every evdev code the table knows, in ascending order.
std::span<const EvdevKey> EvdevKeyTable();
// nullopt for an evdev code the table does not know.
std::optional<PcKeyCode> PcKeyOfEvdev(uint32_t evdevCode);
// The same from a native scan code (evdev + 8); nullopt below 8 or for an unknown key.
std::optional<PcKeyCode> PcKeyOfNativeScanCode(uint32_t nativeScanCode);

// The key data word of a PC key message: scan code in bits 16..23, extended flag in bit 24.
constexpr uint32_t KeyMessageData(const PcKeyCode& key) {
  return (static_cast<uint32_t>(key.scanCode) << 16) | (key.extended ? (1u << 24) : 0u);
}

}  // namespace vardex::platform::qt
