// The contents of the key code table as listed (list-code order); key_code_table.cpp places them
// at their rows. Internal to the key code table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vardex::keys {

struct KeyCodeRow {
  uint16_t listCode;
  uint16_t keyId;
  std::u16string_view name;
  std::string_view languageKey;
  uint8_t virtualKey;
  uint8_t alternateVirtualKey;  // 0: the same as virtualKey
  uint8_t deviceCode;
};

std::span<const KeyCodeRow> KeyCodeRows();

}  // namespace vardex::keys
