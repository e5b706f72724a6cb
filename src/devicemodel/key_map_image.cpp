/*
 * Translates between the host's assignment records and one profile's key map, in both directions.
 * BuildKeyMapImage lays the entries of the records over a copy of the default map, and
 * ParseKeyMapImage turns each difference from the default map back into a record. In both, the
 * default entry at a position names the key, and RowOfKey turns that key into a table row.
 * EntryOfRecord and RecordOfEntry do the translation, so a change to an entry format has to be
 * made in both.
 */
#include "devicemodel/key_map_image.h"

#include <algorithm>

#include "hostmodel/macro_library.h"
#include "keys/key_code_table.h"
#include "keys/key_ids.h"
#include "keys/media_usages.h"
#include "platform/le_bytes.h"

namespace vardex::devicemodel {

namespace {

using hostmodel::AssignmentKind;
using hostmodel::KeyAssignment;

constexpr KeyMapEntry kEntryDisabled{};
constexpr KeyMapEntry kEntryStopMacro{kEntryMacro, kMacroStop, 0};

struct SingleKeyEntry {
  uint16_t keyId;
  KeyMapEntry entry;
};

// Keys whose entry is not a plain keyboard usage.
constexpr std::array<SingleKeyEntry, 13> kSpecialSingleKeys{{
    {keys::kKeyLeftCtrl, {kEntryKeyboard, kKeyboardModifier, 0x01}},
    {keys::kKeyLeftShift, {kEntryKeyboard, kKeyboardModifier, 0x02}},
    {keys::kKeyLeftAlt, {kEntryKeyboard, kKeyboardModifier, 0x04}},
    {keys::kKeyLeftWin, {kEntryKeyboard, kKeyboardModifier, 0x08}},
    {keys::kKeyRightCtrl, {kEntryKeyboard, kKeyboardModifier, 0x10}},
    {keys::kKeyRightShift, {kEntryKeyboard, kKeyboardModifier, 0x20}},
    {keys::kKeyRightAlt, {kEntryKeyboard, kKeyboardModifier, 0x40}},
    {keys::kKeyRightWin, {kEntryKeyboard, kKeyboardModifier, 0x80}},
    {keys::kKeyMouseLeft, {kEntryMouse, kMouseButtons, 0x01}},
    {keys::kKeyMouseRight, {kEntryMouse, kMouseButtons, 0x02}},
    {keys::kKeyMouseMiddle, {kEntryMouse, kMouseButtons, 0x04}},
    {keys::kKeyWheelUp, {kEntryMouse, kMouseWheel, kWheelUp}},
    {keys::kKeyWheelDown, {kEntryMouse, kMouseWheel, kWheelDown}},
}};

// The entry of a record, or nullopt to keep the position's default entry.
std::optional<KeyMapEntry> EntryOfRecord(const KeyAssignment& record,
                                         std::span<const hostmodel::MacroRecord> macros) {
  switch (record.Kind()) {
    case AssignmentKind::Disabled:
    // A text block has no entry of its own, so its key is sent as 00 00 00 and reads back as
    // Disabled.
    case AssignmentKind::TextBlock: return kEntryDisabled;
    case AssignmentKind::SingleKey:
      return EntryOfSingleKey(static_cast<uint16_t>(record.value & 0xFFFF));
    case AssignmentKind::Macro: {
      // The entry holds the macro's place in macros rather than its id, so this must be the same
      // list, in the same order, as the one the macro area is built from.
      const int position = hostmodel::MacroPosition(macros, record.MacroId());
      return KeyMapEntry{kEntryMacro, kMacroPlay, static_cast<uint8_t>(position)};
    }
    case AssignmentKind::StopMacro: return kEntryStopMacro;
    case AssignmentKind::Multimedia: {
      // A value outside the list (only a damaged file holds one) keeps the default entry.
      const auto usage = keys::MultimediaUsage(record.value);
      if (!usage) return std::nullopt;
      return KeyMapEntry{kEntryConsumer, platform::LowByte(*usage), platform::HighByte(*usage)};
    }
    case AssignmentKind::FunctionKey:
      return KeyMapEntry{kEntryMacro, kMacroFunction, static_cast<uint8_t>(record.value & 0xFF)};
    default: return std::nullopt;  // Default, LaunchProgram and unknown kinds
  }
}

KeyAssignment RecordOfMacroEntry(KeyAssignment record, KeyMapEntry e) {
  if (e.subType == kMacroPlay) {
    record.SetKind(AssignmentKind::Macro);
    record.value = e.value + 1u;  // macros read back from the keyboard have id position + 1
  } else if (e.subType == kMacroStop) {
    record.SetKind(AssignmentKind::StopMacro);
  } else if (e.subType == kMacroFunction) {
    record.SetKind(AssignmentKind::FunctionKey);
    record.value = e.value;
  }
  return record;
}

KeyAssignment SingleKeyRecord(KeyAssignment record, uint16_t keyId) {
  record.SetKind(AssignmentKind::SingleKey);
  record.value = keyId;
  return record;
}

KeyAssignment RecordOfMouseEntry(KeyAssignment record, KeyMapEntry e) {
  // Mouse entries mean the same in any map, so the default-map lookup serves here too. An unknown
  // one, such as 01 01 08, leaves the record Disabled.
  const uint16_t key = KeyOfDefaultEntry(e);
  return key == keys::kNoKey ? record : SingleKeyRecord(record, key);
}

KeyAssignment RecordOfKeyboardEntry(KeyAssignment record, KeyMapEntry e) {
  if (e.subType == kKeyboardUsage) {
    const uint16_t key = keys::KeyOfUsage(keys::kUsagePageKeyboard, e.value);
    return key == keys::kNoKey ? record : SingleKeyRecord(record, key);
  }
  if (e.subType == kKeyboardModifier)
    return SingleKeyRecord(record, keys::KeyOfModifierBit(e.value));
  return record;
}

// What an image entry that differs from the default entry makes of a record: Disabled, refined
// by the entry's type.
KeyAssignment RecordOfEntry(KeyAssignment record, KeyMapEntry e) {
  // Starting from Disabled with value 0 lets a branch that does not recognise the entry return the
  // record as it stands.
  record.SetKind(AssignmentKind::Disabled);
  record.value = 0;
  switch (e.type) {
    case kEntryMacro: return RecordOfMacroEntry(record, e);
    case kEntryConsumer: {
      const auto index = keys::MultimediaIndexOfUsage(platform::JoinLeU16(e.subType, e.value));
      if (!index) return record;
      record.SetKind(AssignmentKind::Multimedia);
      record.value = *index;
      return record;
    }
    case kEntryMouse: return RecordOfMouseEntry(record, e);
    case kEntryKeyboard: return RecordOfKeyboardEntry(record, e);
    default: return record;
  }
}

}  // namespace

KeyMapLayout LayoutOf(const device::DeviceLink& link) {
  return KeyMapLayout{link.keyCount.load(), static_cast<size_t>(link.imageLength.load())};
}

KeyMapImage::KeyMapImage(KeyMapLayout layout, std::span<const uint8_t> source)
    : layout_(layout), bytes_(layout.imageLength, 0) {
  std::copy_n(source.begin(), std::min(source.size(), bytes_.size()), bytes_.begin());
}

KeyMapEntry KeyMapImage::Entry(int index) const {
  return EntryAt(bytes_, static_cast<size_t>(index)).value_or(KeyMapEntry{});
}

void KeyMapImage::SetEntry(int index, KeyMapEntry e) {
  SetEntryAt(bytes_, static_cast<size_t>(index), e);
}

KeyMapEntry EntryOfSingleKey(uint16_t keyId) {
  // These keys are searched first because the fallback below builds the 02 02 form, which does not
  // fit modifiers, mouse buttons or the wheel.
  for (const auto& special : kSpecialSingleKeys) {
    if (special.keyId == keyId) return special.entry;
  }
  const keys::KeyUsage usage = keys::UsageOfKey(keyId);
  const auto code = usage.page == keys::kUsagePageKeyboard ? static_cast<uint8_t>(usage.code) : 0;
  return KeyMapEntry{kEntryKeyboard, kKeyboardUsage, static_cast<uint8_t>(code)};
}

KeyMapImage BuildKeyMapImage(const hostmodel::AssignmentTable& table,
                             std::span<const hostmodel::MacroRecord> macros, int profile,
                             std::span<const uint8_t> defaultImage, KeyMapLayout layout) {
  KeyMapImage image(layout, defaultImage);
  for (int i = 0; i < layout.keyCount; ++i) {
    // Entry i is still the default one here, as each pass changes only its own position. Reading
    // it from the image also covers a short defaultImage, whose missing entries are zeros and name
    // no key.
    const uint16_t key = KeyOfDefaultEntry(image.Entry(i));
    if (key == keys::kNoKey) continue;
    // If the default entry is 02 02 04 and its key's record is SingleKey left Ctrl, the position
    // becomes 02 01 01.
    const auto e = EntryOfRecord(table.Record(profile, keys::RowOfKey(key)), macros);
    if (e) image.SetEntry(i, *e);
  }
  return image;
}

bool ParseKeyMapImage(std::span<const uint8_t> image, std::span<const uint8_t> defaultImage,
                      KeyMapLayout layout, int profile, hostmodel::AssignmentTable& table) {
  // A negative key count must be refused first, since EntryBytes would turn it into a huge size.
  // Once these checks pass, each EntryAt in the loop has a value and can be dereferenced.
  if (layout.keyCount < 0 || image.size() < layout.EntryBytes() ||
      defaultImage.size() < layout.EntryBytes() || profile < 0 ||
      profile >= hostmodel::kProfileSections) {
    return false;
  }
  // Needed because the loop skips entries equal to the default, whose records would otherwise keep
  // their old assignments. It comes after the checks so that a refused image changes nothing.
  table.ResetProfileSection(profile);
  for (size_t i = 0; i < static_cast<size_t>(layout.keyCount); ++i) {
    const KeyMapEntry e = *EntryAt(image, i);
    const KeyMapEntry d = *EntryAt(defaultImage, i);
    if (e == d) continue;
    // The row comes from the default entry, not from the one read: 02 01 01 found where the
    // default is 02 02 04 changes the record of the key with usage 4.
    const int row = keys::RowOfKey(KeyOfDefaultEntry(d));
    if (row == 0) continue;
    table.SetRecord(profile, row, RecordOfEntry(table.Record(profile, row), e));
  }
  return true;
}

}  // namespace vardex::devicemodel
