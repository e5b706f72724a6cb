// Which button of the keyboard view is which key: the 105 keys with their control ids and key
// ids, and the nine G keys. The key row (skin key, assignment table, key code table) is derived
// from the key id with keys::RowOfKey (keys/key_ids.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vardex::ui {

struct ViewKey {
  int position;    // index into the per-key colour image
  int controlId;   // button id of the main window
  uint16_t keyId;  // set-1 scan code, + 0x100 with the extended prefix
};

inline constexpr int kViewKeyCount = 105;
inline constexpr int kGKeyCount = 9;
inline constexpr int kVisibleGKeys = 5;  // G6..G9 stay disabled

// G key n (1..9): control id, key id 0x200 + n - 1, assignment row 256 + n - 1.
inline constexpr std::array<int, kGKeyCount> kGKeyControlIds = {1000, 1001, 1002, 1003, 1004,
                                                                1140, 1141, 1142, 1143};
inline constexpr int kIdG9 = 1143;

extern const std::array<ViewKey, kViewKeyCount> kViewKeys;

// The key of a control id, or nullopt when the control is none of the 105 keys.
std::optional<ViewKey> ViewKeyOfControl(int controlId);
// G key number 1..9 of a control id, or 0.
int GKeyOfControl(int controlId);

}  // namespace vardex::ui
