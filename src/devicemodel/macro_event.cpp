/*
 * Converts host macro steps to the keyboard's 4-byte events and back. Encoding goes from the key
 * to its usage and from there to a class and two bytes; decoding hands the same three values to
 * KeyOfDefaultEntry as a key map entry. Both directions therefore depend on one entry layout.
 */
#include "devicemodel/macro_event.h"

#include "devicemodel/key_map_entry.h"
#include "keys/key_code_table.h"
#include "platform/le_bytes.h"

namespace vardex::devicemodel {

namespace {

// The defaults stand for a key without a known usage: its step is still encoded, with its delay
// and press bit but class none.
struct ClassAndBytes {
  uint8_t keyClass = kEntryNone;
  uint8_t byte2 = 0;
  uint8_t byte3 = 0;
};

ClassAndBytes MouseBytes(uint16_t deviceCode) {
  switch (deviceCode) {
    case 0xF1: return {kEntryMouse, kMouseButtons, 0x01};
    case 0xF2: return {kEntryMouse, kMouseButtons, 0x02};
    case 0xF3: return {kEntryMouse, kMouseButtons, 0x04};
    case 0xF4: return {kEntryMouse, kMouseWheel, kWheelUp};
    case 0xF5: return {kEntryMouse, kMouseWheel, kWheelDown};
    default: return {};
  }
}

ClassAndBytes ClassOfKey(uint16_t keyId) {
  const keys::KeyUsage usage = keys::UsageOfKey(keyId);
  const uint8_t low = platform::LowByte(usage.code);
  const uint8_t high = platform::HighByte(usage.code);
  switch (usage.page) {
    case keys::kUsagePageKeyboard: {
      // Modifiers are tested first because they travel as a bit, not as a usage code.
      const uint8_t bit = keys::ModifierBitOfKey(keyId);
      if (bit != 0) return {kEntryKeyboard, kKeyboardModifier, bit};
      return {kEntryKeyboard, kKeyboardUsage, low};
    }
    case keys::kUsagePageConsumer: return {kEntryConsumer, low, high};
    case keys::kUsagePageSystem: return {kEntrySystem, low, high};
    case keys::kUsagePageMouse: return MouseBytes(usage.code);
    default: return {};
  }
}

}  // namespace

MacroEvent EncodeMacroEvent(const hostmodel::MacroAction& action) {
  const ClassAndBytes c = ClassOfKey(action.key);
  // The division drops the remainder, so 1234 ms is stored as 123. The mask keeps a long delay out
  // of the class bits: 40960 ms gives 4096, which wraps to 0.
  uint16_t word = static_cast<uint16_t>((action.delay / kMacroDelayUnitMs) & kMacroDelayMask);
  word = static_cast<uint16_t>(word | (c.keyClass << kMacroClassShift));
  // A keyboard press with 50 ms gives 5 + 0x2000 + 0x8000 = 0xA005, stored as 05 A0.
  if (action.IsPress()) word = static_cast<uint16_t>(word | kMacroPressBit);
  return MacroEvent{platform::LowByte(word), platform::HighByte(word), c.byte2, c.byte3};
}

hostmodel::MacroAction DecodeMacroEvent(const MacroEvent& event) {
  const uint16_t word = platform::ReadLeU16(event, 0);
  // After the shift the press bit sits just above the class, so the mask must remove it.
  const auto keyClass = static_cast<uint8_t>((word >> kMacroClassShift) & kMacroClassMask);
  hostmodel::MacroAction action;
  action.delay = (word & kMacroDelayMask) * kMacroDelayUnitMs;
  action.key = KeyOfDefaultEntry(KeyMapEntry{keyClass, event[2], event[3]});
  const bool press = (word & kMacroPressBit) != 0;
  action.direction = press ? hostmodel::kMacroPress : hostmodel::kMacroRelease;
  return action;
}

}  // namespace vardex::devicemodel
