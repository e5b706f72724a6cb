/*
 * Builds the key code table once from the listed rows and answers lookups between key ids, list
 * codes, device codes, HID usages and modifier bits. A row's index comes from its key id through
 * RowOfKey, so lookups by key id go straight to the row, while lookups by list code or usage scan
 * the rows in order and return the first match. Ids outside the table lead to a shared empty
 * record instead of an error.
 */
#include "keys/key_code_table.h"

#include <array>

#include "keys/key_code_rows.h"
#include "keys/media_usages.h"

namespace vardex::keys {

namespace {

constexpr std::u16string_view kShiftedSymbolKeys = u"1234567890-=[]\\;',./`";

// Character code and flag are not read by the program; they are derived from the name.
void DeriveCharacter(KeyCodeRecord& record) {
  const std::u16string_view name = record.name;
  if (name.size() == 1 && name[0] < 0x80) {
    const char16_t c = name[0];
    if (c >= u'A' && c <= u'Z') {
      record.characterCode = static_cast<uint8_t>(c - u'A' + u'a');
      record.flag = KeyFlag::Letter;
      return;
    }
    record.characterCode = static_cast<uint8_t>(c);
    // A one-character ASCII name that is neither an uppercase letter nor in this list keeps the
    // Plain flag.
    if (kShiftedSymbolKeys.find(c) != std::u16string_view::npos)
      record.flag = KeyFlag::ShiftedSymbol;
    return;
  }
  if (name == u"Space") record.characterCode = 0x20;
  if (name.starts_with(u"Num ") && record.alternateVirtualKey != record.virtualKey)
    record.flag = KeyFlag::KeypadNavigation;
}

KeyCodeRecord RecordOf(const KeyCodeRow& row) {
  KeyCodeRecord record;
  record.virtualKey = row.virtualKey;
  record.listCode = row.listCode;
  record.name = row.name;
  // Copying virtualKey when there is no second code makes the two compare equal, which
  // DeriveCharacter takes to mean no keypad navigation.
  record.alternateVirtualKey =
      row.alternateVirtualKey != 0 ? row.alternateVirtualKey : row.virtualKey;
  record.deviceCode = row.deviceCode;
  record.languageKey = row.languageKey;
  // Must come after the assignments above, since it reads the name and both virtual-key codes.
  DeriveCharacter(record);
  return record;
}

using Table = std::array<KeyCodeRecord, kKeyTableRows>;

// The table is built on the first call, and the static's initialization runs once even when
// several threads arrive together. Rows that no listing names keep the default list code and so
// count as empty.
const Table& BuiltTable() {
  static const Table kBuilt = [] {
    Table rows{};
    for (const KeyCodeRow& row : KeyCodeRows()) {
      // A key id whose row falls outside the table is dropped here instead of being written past
      // the array. If two listings share a row, the later one wins.
      const int index = RowOfKey(row.keyId);
      if (index >= 0 && index < kKeyTableRows) rows[index] = RecordOf(row);
    }
    return rows;
  }();
  return kBuilt;
}

// Has static lifetime because the lookups return references to it.
const KeyCodeRecord kEmptyRecord{};

// The order is the bit order of the modifier byte, and both modifier lookups depend on it: Right
// Shift is entry 5, so its bit is 0x20.
constexpr std::array<uint16_t, 8> kModifierKeys{kKeyLeftCtrl, kKeyLeftShift, kKeyLeftAlt,
                                                kKeyLeftWin,  kKeyRightCtrl, kKeyRightShift,
                                                kKeyRightAlt, kKeyRightWin};

}  // namespace

std::span<const KeyCodeRecord, kKeyTableRows> KeyCodeRecords() { return BuiltTable(); }

const KeyCodeRecord& KeyCodeRecordOfRow(int row) {
  if (row < 0 || row >= kKeyTableRows) return kEmptyRecord;
  return BuiltTable()[static_cast<size_t>(row)];
}

const KeyCodeRecord& KeyCodeRecordOfKey(uint16_t keyId) {
  return KeyCodeRecordOfRow(RowOfKey(keyId));
}

uint16_t KeyOfListCode(uint16_t listCode) {
  for (int row = 0; row < kKeyTableRows; ++row) {
    if (BuiltTable()[static_cast<size_t>(row)].listCode == listCode) return KeyOfRow(row);
  }
  return kNoKey;
}

uint16_t ListCodeOfKey(uint16_t keyId) { return KeyCodeRecordOfKey(keyId).listCode; }

uint8_t DeviceCodeOfKey(uint16_t keyId) { return KeyCodeRecordOfKey(keyId).deviceCode; }

KeyUsage UsageOfKey(uint16_t keyId) {
  const uint8_t code = DeviceCodeOfKey(keyId);
  if (code == 0x00 || code == 0xFF) return {kUsagePageNone, 0};
  // The system and mouse ranges have to be tested before the keyboard fallback, which would
  // otherwise take their codes too.
  if (code >= 0x81 && code <= 0x83) return {kUsagePageSystem, code};
  if (code >= 0xF1 && code <= 0xF8) return {kUsagePageMouse, code};
  return {kUsagePageKeyboard, code};
}

uint16_t KeyOfUsage(uint16_t page, uint16_t code) {
  uint16_t deviceCode = 0;
  if (page == kUsagePageKeyboard) {
    deviceCode = code;
  } else if (page == kUsagePageSystem) {
    if (code < 0x81 || code > 0x83) return kNoKey;
    deviceCode = code;
  } else if (page == kUsagePageConsumer) {
    int slot = 0;
    while (slot < kConsumerSlots && kConsumerUsages[static_cast<size_t>(slot)] != code) ++slot;
    if (slot == kConsumerSlots) return kNoKey;
    // A usage found in slot 2 becomes device code 0xC2, which the row scan below then looks for.
    deviceCode = static_cast<uint16_t>(kConsumerDeviceCodeBase + slot);
  } else {
    return kNoKey;
  }
  for (int row = 0; row < kKeyTableRows; ++row) {
    if (BuiltTable()[static_cast<size_t>(row)].deviceCode == deviceCode) return KeyOfRow(row);
  }
  return kNoKey;
}

uint16_t KeyOfModifierBit(uint8_t modifierByte) {
  // Bits are tried from the lowest up, so 0x22, with both Shift bits set, gives Left Shift.
  for (size_t bit = 0; bit < kModifierKeys.size(); ++bit) {
    if (modifierByte & (1u << bit)) return kModifierKeys[bit];
  }
  return kNoKey;
}

uint8_t ModifierBitOfKey(uint16_t keyId) {
  // The extended id is folded into the plain one because only that one is in kModifierKeys; both
  // give 0x20.
  if (keyId == kKeyRightShiftExtended) keyId = kKeyRightShift;
  for (size_t bit = 0; bit < kModifierKeys.size(); ++bit) {
    if (kModifierKeys[bit] == keyId) return static_cast<uint8_t>(1u << bit);
  }
  return 0;
}

bool HasUnpairedPress(uint16_t keyId) {
  return keyId == kKeySysReq || keyId == kKeyKL || keyId == kKeyKR || keyId == kKeyPrintScreen;
}

}  // namespace vardex::keys
