/*
 * Builds the default key map image of a keyboard model, three bytes per matrix position, from a
 * fixed table of 16 columns by 8 rows. BuildDefaultKeyMap walks the table column by column, and
 * bytes beyond the model's positions stay zero.
 */
#include "kbsim/default_key_map.h"

#include <array>
#include <cstddef>

namespace vardex::kbsim {
namespace {

// The fields stand in the order in which they are written to the image. The zero defaults make
// kNone identical to an unfilled position.
struct Entry {
  uint8_t type = 0;
  uint8_t subtype = 0;
  uint8_t value = 0;
};

constexpr Entry K(uint8_t usage) { return {kEntryKeyboard, 0x02, usage}; }
// Takes a bit mask and not a usage code; the table uses each single bit from 0x01 to 0x80 once.
constexpr Entry M(uint8_t modifierBit) { return {kEntryKeyboard, 0x01, modifierBit}; }
constexpr Entry G(uint8_t n) { return {kEntryGKey, kGKeySubtype, n}; }
constexpr Entry kFn{kEntrySpecial, 0x02, 0x02};
constexpr Entry kNone{};

constexpr int kColumns = 16;

// Matrix column by column; rows 0..5 follow the rows of the keyboard (function keys, digits,
// top letters, home row, bottom row, bottom modifiers), rows 6 and 7 hold the navigation and
// keypad keys. Column 15 has only six positions on the 126-key model.
constexpr std::array<std::array<Entry, kMatrixRows>, kColumns> kMatrix{{
    {G(1), G(2), G(3), G(4), G(5), G(6), G(7), G(8)},
    {K(0x29), K(0x35), K(0x2B), K(0x39), M(0x02), M(0x01), kNone, kNone},
    {K(0x3A), K(0x1E), K(0x14), K(0x04), K(0x1D), M(0x08), kNone, kNone},
    {K(0x3B), K(0x1F), K(0x1A), K(0x16), K(0x1B), M(0x04), kNone, kNone},
    {K(0x3C), K(0x20), K(0x08), K(0x07), K(0x06), K(0x2C), K(0x46), kNone},
    {K(0x3D), K(0x21), K(0x15), K(0x09), K(0x19), M(0x40), K(0x47), kNone},
    {K(0x3E), K(0x22), K(0x17), K(0x0A), K(0x05), kFn, K(0x2E), kNone},
    {K(0x3F), K(0x23), K(0x1C), K(0x0B), K(0x11), K(0x65), K(0x48), kNone},
    {K(0x40), K(0x24), K(0x18), K(0x0D), K(0x10), M(0x80), K(0x49), K(0x4A)},
    {K(0x41), K(0x25), K(0x0C), K(0x0E), K(0x36), M(0x10), K(0x4C), K(0x4D)},
    {K(0x42), K(0x26), K(0x12), K(0x0F), K(0x37), K(0x50), K(0x4B), K(0x4E)},
    {K(0x43), K(0x27), K(0x13), K(0x33), K(0x38), K(0x51), K(0x52), K(0x4F)},
    {K(0x44), K(0x2D), K(0x2F), K(0x34), M(0x20), K(0x64), K(0x2A), K(0x31)},
    {K(0x45), K(0x30), K(0x28), K(0x53), K(0x54), K(0x55), K(0x56), K(0x57)},
    {K(0x5F), K(0x60), K(0x61), K(0x5C), K(0x5D), K(0x5E), K(0x59), K(0x5A)},
    {K(0x5B), K(0x62), K(0x63), K(0x58), G(9), kNone, kNone, kNone},
}};

}  // namespace

std::vector<uint8_t> BuildDefaultKeyMap(const SimModel& model) {
  std::vector<uint8_t> image(model.imageLength, 0);
  // Capped at the 128 entries of the table. A 126-key model ends at position 125, which is column
  // 15, row 5.
  const int positions =
      model.keyCount < kColumns * kMatrixRows ? model.keyCount : kColumns * kMatrixRows;
  for (int i = 0; i < positions; ++i) {
    const size_t at = static_cast<size_t>(i) * 3;
    // Stops before an entry that would not fit whole in a short image.
    if (at + 3 > image.size()) break;
    // Position 10, for example, is column 1, row 2, and fills bytes 30 to 32 of the image.
    const Entry& entry =
        kMatrix[static_cast<size_t>(i / kMatrixRows)][static_cast<size_t>(i % kMatrixRows)];
    image[at] = entry.type;
    image[at + 1] = entry.subtype;
    image[at + 2] = entry.value;
  }
  return image;
}

}  // namespace vardex::kbsim
