// Key ids and key rows: the 16-bit name of every key, mouse function and G-key, and its index in
// the key code table.
//
// Key id ranges:
//   0x001..0x07F  keys named by their PC/AT set-1 scan code without prefix
//   0x100..0x17F  keys whose set-1 scan code carries the E0 prefix (0x100 + scan code); Num Lock
//                 is 0x145 while Pause is 0x045; 0x161/0x162 the wheel; 0x16E..0x17E mouse and
//                 application functions
//   0x200..0x211  G-keys: 0x200 + j is G(j+1) of bank A, 0x209 + j of bank B (j = 0..8); they lie
//                 outside the key code table and serve only as assignment-table rows 256..273
//   0             no key
#pragma once

#include <cstdint>

namespace vardex::keys {

inline constexpr uint16_t kNoKey = 0;

// Rows of the key code table. Row 255 is always empty; rows 256 and above are assignment-table
// rows only (G-keys 256..273).
inline constexpr int kKeyTableRows = 256;

// Keys the rest of the program names directly.
inline constexpr uint16_t kKeyEsc = 0x001;
inline constexpr uint16_t kKeyLeftCtrl = 0x01D;
inline constexpr uint16_t kKeyLeftShift = 0x02A;
inline constexpr uint16_t kKeyRightShift = 0x036;  // also listed as 0x136
inline constexpr uint16_t kKeyRightShiftExtended = 0x136;
inline constexpr uint16_t kKeyLeftAlt = 0x038;
inline constexpr uint16_t kKeyCapsLock = 0x03A;
inline constexpr uint16_t kKeyPause = 0x045;
inline constexpr uint16_t kKeySysReq = 0x054;
inline constexpr uint16_t kKeyKL = 0x071;
inline constexpr uint16_t kKeyKR = 0x072;
inline constexpr uint16_t kKeyRightCtrl = 0x11D;
inline constexpr uint16_t kKeyPrintScreen = 0x137;
inline constexpr uint16_t kKeyRightAlt = 0x138;
inline constexpr uint16_t kKeyNumLock = 0x145;
inline constexpr uint16_t kKeyLeftWin = 0x15B;
inline constexpr uint16_t kKeyRightWin = 0x15C;
inline constexpr uint16_t kKeyApp = 0x15D;
inline constexpr uint16_t kKeyWheelUp = 0x161;    // "Roll Up"
inline constexpr uint16_t kKeyWheelDown = 0x162;  // "Roll Down"
inline constexpr uint16_t kKeyMouseLeft = 0x171;
inline constexpr uint16_t kKeyMouseRight = 0x172;
inline constexpr uint16_t kKeyMouseMiddle = 0x173;

// G-keys (outside the table).
inline constexpr uint16_t kKeyGBankA = 0x200;  // G1 of bank A; G(n+1) is kKeyGBankA + n
inline constexpr uint16_t kKeyGBankB = 0x209;  // G1 of bank B
inline constexpr int kGKeysPerBank = 9;

// key id -> key row: ids below 0x100 are their own row; 0x100..0x1FF give (id & 0xFF) + 128;
// 0x200 and above give id - 256.
constexpr int RowOfKey(uint16_t keyId) {
  if (keyId < 0x100) return keyId;
  if (keyId < 0x200) return (keyId & 0xFF) + 128;
  return keyId - 256;
}

// key row -> key id: rows below 128 are their own id; rows 128..255 give row + 128. Rows 256 and
// above (assignment rows of the G-keys) give row + 256, the inverse of rowOfKey for ids >= 0x200.
// Negative rows give kNoKey.
constexpr uint16_t KeyOfRow(int row) {
  if (row < 0) return kNoKey;
  if (row < 128) return static_cast<uint16_t>(row);
  if (row < 256) return static_cast<uint16_t>(row + 128);
  return static_cast<uint16_t>(row + 256);
}

}  // namespace vardex::keys
