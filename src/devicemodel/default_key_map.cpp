#include "devicemodel/default_key_map.h"

#include "devicemodel/key_map_entry.h"

namespace vardex::devicemodel {

namespace {

constexpr KeyMapEntry G{kEntryMacro, 0x00, 0x00};  // G-key position without function
constexpr KeyMapEntry O{};                         // no key at this position
constexpr KeyMapEntry K(uint8_t usage) { return {kEntryKeyboard, kKeyboardUsage, usage}; }
constexpr KeyMapEntry M(uint8_t bit) { return {kEntryKeyboard, kKeyboardModifier, bit}; }

// One row per matrix column.
constexpr std::array<KeyMapEntry, 64> kInitialEntries{
    G,       G,       G,       G,       G,       G,                        O,       O,  //
    K(0x29), K(0x35), K(0x2B), K(0x39), M(0x02), M(0x01),                  O,       O,  //
    K(0x3A), K(0x1E), K(0x14), K(0x04), K(0x1D), M(0x08),                  O,       O,  //
    K(0x3B), K(0x1F), K(0x1A), K(0x16), K(0x1B), M(0x04),                  O,       O,  //
    K(0x3C), K(0x20), K(0x08), K(0x07), K(0x06), K(0x2C),                  K(0x46), O,  //
    K(0x3D), K(0x21), K(0x15), K(0x09), K(0x19), M(0x40),                  K(0x47), O,  //
    K(0x3E), K(0x22), K(0x17), K(0x0A), K(0x05), {kEntryMacro, 0x02, 0x02}, K(0x2E), O,  //
    K(0x3F), K(0x23), K(0x1C), K(0x0B), K(0x11), K(0x65),                  K(0x48), O,  //
};

}  // namespace

DefaultKeyMap InitialDefaultKeyMap() {
  DefaultKeyMap image{};
  for (size_t i = 0; i < kInitialEntries.size(); ++i) SetEntryAt(image, i, kInitialEntries[i]);
  return image;
}

}  // namespace vardex::devicemodel
