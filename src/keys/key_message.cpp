// The virtual-key index and the key id of a platform key message.
#include <array>

#include "keys/key_code_table.h"

namespace vardex::keys {

namespace {

constexpr uint8_t kVkShift = 0x10;
constexpr uint8_t kVkControl = 0x11;
constexpr uint8_t kVkAlt = 0x12;

// Where several rows carry a virtual-key code, the index names the first row in row order whose
// own code matches, preferring the standard key list over the special functions (VK 0x2C is Print
// Screen, not Sys Req); a row matching only by its alternate code (keypad navigation) comes last.
int FindRowOfVirtualKey(uint8_t virtualKey) {
  int specialMatch = -1;
  int alternateMatch = -1;
  for (int row = 0; row < kKeyTableRows; ++row) {
    const KeyCodeRecord& record = KeyCodeRecordOfRow(row);
    if (record.empty()) continue;
    if (record.virtualKey == virtualKey) {
      if (!(record.listCode & kListCodeSpecialBit)) return row;
      if (specialMatch < 0) specialMatch = row;
    } else if (record.alternateVirtualKey == virtualKey && alternateMatch < 0) {
      alternateMatch = row;
    }
  }
  if (specialMatch >= 0) return specialMatch;
  return alternateMatch >= 0 ? alternateMatch : 0;
}

using VirtualKeyIndex = std::array<uint8_t, 256>;

const VirtualKeyIndex& BuiltVirtualKeyIndex() {
  static const VirtualKeyIndex kBuilt = [] {
    VirtualKeyIndex index{};
    for (int vk = 0; vk < 256; ++vk) {
      index[static_cast<size_t>(vk)] =
          static_cast<uint8_t>(FindRowOfVirtualKey(static_cast<uint8_t>(vk)));
    }
    index[kVkShift] = static_cast<uint8_t>(RowOfKey(kKeyLeftShift));
    index[kVkControl] = static_cast<uint8_t>(RowOfKey(kKeyLeftCtrl));
    index[kVkAlt] = static_cast<uint8_t>(RowOfKey(kKeyLeftAlt));
    index[kNoVirtualKey] = 0;
    return index;
  }();
  return kBuilt;
}

}  // namespace

uint8_t VirtualKeyIndexRow(uint8_t virtualKey) { return BuiltVirtualKeyIndex()[virtualKey]; }

uint16_t KeyOfKeyMessage(uint8_t virtualKey, uint32_t keyData) {
  const uint8_t scanCode = static_cast<uint8_t>((keyData >> 16) & 0xFF);
  const bool extended = (keyData >> 24) & 1u;
  const uint16_t s = static_cast<uint16_t>(scanCode | (extended ? 0x100 : 0));
  const uint8_t indexRow = VirtualKeyIndexRow(virtualKey);
  const uint16_t v = KeyOfRow(indexRow);
  // Right Shift is 0x036 whether or not the message carries the extended flag.
  if (scanCode == (kKeyRightShift & 0xFF)) return kKeyRightShift;
  if (virtualKey == kNoVirtualKey) return s;
  if (scanCode == 0) return v;
  const KeyCodeRecord& record = KeyCodeRecordOfKey(s);
  if (virtualKey == record.virtualKey || virtualKey == record.alternateVirtualKey ||
      scanCode == indexRow) {
    return s;
  }
  return v;
}

}  // namespace vardex::keys
