// One 3-byte entry of a key map (type, sub-type, value): what the key at one position of the
// keyboard's key matrix sends.
//
//   00 00 00   no function          01 01 m   mouse button (01 left, 02 right, 04 middle)
//   01 05 01   wheel up             01 05 FF  wheel down
//   02 01 m    modifier bit m       02 02 u   HID Keyboard/Keypad usage u
//   03 lo hi   HID Consumer usage   04 lo hi  system control usage (0x81..0x83)
//   05 01 n    play macro n         05 02 00  stop the macro being played
//   05 05 n    keyboard function n  05 00 00  no function (G-key positions of the default map)
//   06 A2 n    special key n (G-keys, key id 0x1FF + n)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vardex::devicemodel {

inline constexpr size_t kKeyMapEntrySize = 3;

inline constexpr uint8_t kEntryNone = 0;
inline constexpr uint8_t kEntryMouse = 1;
inline constexpr uint8_t kEntryKeyboard = 2;
inline constexpr uint8_t kEntryConsumer = 3;
inline constexpr uint8_t kEntrySystem = 4;
inline constexpr uint8_t kEntryMacro = 5;
inline constexpr uint8_t kEntrySpecial = 6;

inline constexpr uint8_t kMouseButtons = 1;  // sub-type of kEntryMouse
inline constexpr uint8_t kMouseWheel = 5;    // sub-type of kEntryMouse
inline constexpr uint8_t kWheelUp = 0x01;
inline constexpr uint8_t kWheelDown = 0xFF;
inline constexpr uint8_t kKeyboardModifier = 1;  // sub-type of kEntryKeyboard
inline constexpr uint8_t kKeyboardUsage = 2;     // sub-type of kEntryKeyboard
inline constexpr uint8_t kMacroPlay = 1;         // sub-types of kEntryMacro
inline constexpr uint8_t kMacroStop = 2;
inline constexpr uint8_t kMacroFunction = 5;
inline constexpr uint8_t kSpecialGKey = 0xA2;  // sub-type of kEntrySpecial

struct KeyMapEntry {
  uint8_t type = 0;
  uint8_t subType = 0;
  uint8_t value = 0;
  friend bool operator==(const KeyMapEntry&, const KeyMapEntry&) = default;
};

// Entry index of an image (bytes 3i..3i+2); nullopt when it lies past the end.
std::optional<KeyMapEntry> EntryAt(std::span<const uint8_t> image, size_t index);
bool SetEntryAt(std::span<uint8_t> image, size_t index, KeyMapEntry entry);

// The key a default key map entry stands for; kNoKey (0) for entries without one (type 5, empty
// entries, unknown combinations). Such positions keep their default entry in every built image.
uint16_t KeyOfDefaultEntry(KeyMapEntry entry);

}  // namespace vardex::devicemodel
