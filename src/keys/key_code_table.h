// The key code table: one KeyCodeRecord per key row, linking the key id to the platform
// virtual-key code, the keyboard's one-byte device code, the key pickers' list code and the
// language key of the display name; with the lookups the rest of the program uses.
//
// Device code classes: 0x00/0xFF none; 0x04..0xE7 HID Keyboard/Keypad usage (page 7);
// 0x81..0x83 Generic Desktop system control (page 1); 0xC0..0xDF consumer slot index + 0xC0
// (media_usages.h); 0xF1..0xF8 mouse (0xF1 left, 0xF2 right, 0xF3 middle, 0xF4/0xF5 wheel
// up/down).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "keys/key_ids.h"
#include "keys/language_texts.h"

namespace vardex::keys {

// List codes: 0x0000..0x006F the standard key list, 0x8001..0x802D (bit 15) the list of special
// functions, 0xFFFF empty rows.
inline constexpr uint16_t kListCodeEmpty = 0xFFFF;
inline constexpr uint16_t kListCodeSpecialBit = 0x8000;
inline constexpr uint8_t kNoVirtualKey = 0xFF;

// Flag column (not read by the program).
enum class KeyFlag : uint8_t { Plain = 0, Letter = 1, ShiftedSymbol = 2, KeypadNavigation = 3 };

struct KeyCodeRecord {
  uint8_t characterCode = 0;  // unshifted ASCII of printable keys, else 0; not read
  uint8_t virtualKey = 0;     // kNoVirtualKey when none
  uint16_t listCode = kListCodeEmpty;
  std::u16string_view name;  // English name; not used for display
  KeyFlag flag = KeyFlag::Plain;
  uint8_t alternateVirtualKey =
      0;                      // the second meaning's code (keypad navigation), else virtualKey
  uint8_t auxiliaryCode = 0;  // not read
  uint8_t deviceCode = 0;
  std::u16string_view alternateName;  // not read; left empty
  std::string_view languageKey;       // "TEXT" key of the display name; empty when none

  bool empty() const { return listCode == kListCodeEmpty; }
};

// The whole table, rows 0..255 (row 255 empty).
std::span<const KeyCodeRecord, kKeyTableRows> KeyCodeRecords();

// The record of a key row; an empty record for rows outside 0..255.
const KeyCodeRecord& KeyCodeRecordOfRow(int row);
// The record of a key id's row; an empty record for G-keys and other ids outside the table.
const KeyCodeRecord& KeyCodeRecordOfKey(uint16_t keyId);

// Display name: the "TEXT" text of the row's language key. When the row has no language key or
// the text is empty, the "UNKNOWN_KEY" text used as a format with the key id (decimal for "%d").
// maxChars cuts the result to that many characters (a buffer of maxChars + 1 with terminator).
inline constexpr std::string_view kUnknownKeyText = "UNKNOWN_KEY";
std::u16string DisplayName(const LanguageTexts& texts, uint16_t keyId,
                           size_t maxChars = std::u16string::npos);

// Key id of the first row (row order) whose list code matches; kNoKey when none.
uint16_t KeyOfListCode(uint16_t listCode);
// The list code of the key's row (kListCodeEmpty for empty rows and ids outside the table).
uint16_t ListCodeOfKey(uint16_t keyId);
// The "TEXT" text of the first matching row's language key; empty when none matches or the row
// has no language key.
std::u16string NameOfListCode(const LanguageTexts& texts, uint16_t listCode);

// A HID usage as the key map and macro image need it.
struct KeyUsage {
  uint16_t page =
      0;  // 0 none, 1 Generic Desktop (system), 2 mouse (our own), 7 keyboard, 12 consumer
  uint16_t code = 0;
  friend bool operator==(const KeyUsage&, const KeyUsage&) = default;
};
inline constexpr uint16_t kUsagePageNone = 0;
inline constexpr uint16_t kUsagePageSystem = 1;
inline constexpr uint16_t kUsagePageMouse = 2;
inline constexpr uint16_t kUsagePageKeyboard = 7;
inline constexpr uint16_t kUsagePageConsumer = 12;

// Usage of key: from the device code: 0x00/0xFF -> (0, 0); 0x81..0x83 -> (1, code);
// 0xF1..0xF8 -> (2, code); any other -> (7, code). Consumer device codes 0xC0..0xDF therefore
// come out as (7, 0xC0..0xDF), as the keyboard's own tables have it.
KeyUsage UsageOfKey(uint16_t keyId);
// Key of usage: the device code for (page, code) (page 7: the code; page 1: 0x81..0x83 only;
// page 12: 0xC0 + first consumer slot holding the code), then the first row 0..255 with that
// device code; kNoKey when none.
uint16_t KeyOfUsage(uint16_t page, uint16_t code);
// The device code of a key's row (0 when none).
uint8_t DeviceCodeOfKey(uint16_t keyId);

// Key of the lowest set bit of a key-map modifier byte (01 Ctrl .. 80 Right Win); kNoKey for 0.
uint16_t KeyOfModifierBit(uint8_t modifierByte);
// The modifier bit of one of the eight modifier keys (0x036 Right Shift; 0x136 too), else 0.
uint8_t ModifierBitOfKey(uint16_t keyId);

// Key id of a platform key message: virtual-key code, and key data with the scan code in bits
// 16..23 and the extended flag in bit 24. The scan-code form wins whenever it agrees with the
// virtual-key code; the virtual-key index is the fallback.
uint16_t KeyOfKeyMessage(uint8_t virtualKey, uint32_t keyData);
// The row the virtual-key index names for a virtual-key code (0 when unmapped).
uint8_t VirtualKeyIndexRow(uint8_t virtualKey);

// Keys for which the macro recorder inserts a press before the event it records:
// 0x054 Sys Req, 0x071 KL, 0x072 KR, 0x137 Print Screen.
bool HasUnpairedPress(uint16_t keyId);

}  // namespace vardex::keys
