/*
 * Reads and writes three-byte entries in a key map and finds the key that an entry stands for.
 * EntryAt and SetEntryAt apply the same bounds test, so both accept the same indexes.
 * KeyOfDefaultEntry picks a lookup by entry type and gives kNoKey for types it does not know.
 */
#include "devicemodel/key_map_entry.h"

#include "keys/key_code_table.h"
#include "keys/key_ids.h"
#include "platform/le_bytes.h"

namespace vardex::devicemodel {

namespace {

uint16_t KeyOfMouseEntry(KeyMapEntry e) {
  if (e.subType == kMouseButtons) {
    switch (e.value) {
      case 0x01: return keys::kKeyMouseLeft;
      case 0x02: return keys::kKeyMouseRight;
      case 0x04: return keys::kKeyMouseMiddle;
      default: return keys::kNoKey;
    }
  }
  if (e.subType == kMouseWheel) {
    if (e.value == kWheelUp) return keys::kKeyWheelUp;
    if (e.value == kWheelDown) return keys::kKeyWheelDown;
  }
  return keys::kNoKey;
}

// Consumer and system entries carry a 16-bit usage in their last two bytes.
uint16_t UsageOf(KeyMapEntry e) { return platform::JoinLeU16(e.subType, e.value); }

}  // namespace

std::optional<KeyMapEntry> EntryAt(std::span<const uint8_t> image, size_t index) {
  const size_t offset = index * kKeyMapEntrySize;
  // The first test also catches an index so large that the multiplication wraps. In a 512-byte
  // image index 169 (bytes 507 to 509) is the last one accepted: index 170 passes the first test
  // but has only 2 bytes left.
  if (index > image.size() / kKeyMapEntrySize || image.size() - offset < kKeyMapEntrySize) {
    return std::nullopt;
  }
  return KeyMapEntry{image[offset], image[offset + 1], image[offset + 2]};
}

bool SetEntryAt(std::span<uint8_t> image, size_t index, KeyMapEntry entry) {
  const size_t offset = index * kKeyMapEntrySize;
  if (index > image.size() / kKeyMapEntrySize || image.size() - offset < kKeyMapEntrySize) {
    return false;
  }
  image[offset] = entry.type;
  image[offset + 1] = entry.subType;
  image[offset + 2] = entry.value;
  return true;
}

uint16_t KeyOfDefaultEntry(KeyMapEntry e) {
  switch (e.type) {
    case kEntryMouse: return KeyOfMouseEntry(e);
    case kEntryKeyboard:
      if (e.subType == kKeyboardUsage) return keys::KeyOfUsage(keys::kUsagePageKeyboard, e.value);
      return keys::KeyOfModifierBit(e.value);
    case kEntryConsumer: return keys::KeyOfUsage(keys::kUsagePageConsumer, UsageOf(e));
    case kEntrySystem: return keys::KeyOfUsage(keys::kUsagePageSystem, UsageOf(e));
    case kEntrySpecial:
      // Special key 1 gives key id 0x200.
      if (e.subType == kSpecialGKey) return static_cast<uint16_t>(0x1FF + e.value);
      return keys::kNoKey;
    default: return keys::kNoKey;
  }
}

}  // namespace vardex::devicemodel
