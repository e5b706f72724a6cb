/*
 * Builds the starting key map image from a compile-time table. The table holds one three-byte
 * entry per matrix position, and the function writes each entry out at three times its index.
 */
#include "device/initial_default_key_map.h"

namespace vardex::device {
namespace {

struct Entry {
  uint8_t type;
  uint8_t subType;
  uint8_t value;
};

// Braces around type, sub-type and value; kO equals a zeroed entry, so a position left out at the
// table's end would read as unused.
constexpr Entry kG{0x05, 0x00, 0x00};  // G-key position without function
constexpr Entry kO{0x00, 0x00, 0x00};  // no key at this position
constexpr Entry K(uint8_t usage) { return {0x02, 0x02, usage}; }
constexpr Entry M(uint8_t bit) { return {0x02, 0x01, bit}; }

// One row per matrix column.
constexpr std::array<Entry, 64> kInitialEntries{
    kG,      kG,      kG,      kG,      kG,      kG,
    kO,      kO,  //
    K(0x29), K(0x35), K(0x2B), K(0x39), M(0x02), M(0x01),
    kO,      kO,  //
    K(0x3A), K(0x1E), K(0x14), K(0x04), K(0x1D), M(0x08),
    kO,      kO,  //
    K(0x3B), K(0x1F), K(0x1A), K(0x16), K(0x1B), M(0x04),
    kO,      kO,  //
    K(0x3C), K(0x20), K(0x08), K(0x07), K(0x06), K(0x2C),
    K(0x46), kO,  //
    K(0x3D), K(0x21), K(0x15), K(0x09), K(0x19), M(0x40),
    K(0x47), kO,  //
    K(0x3E), K(0x22), K(0x17), K(0x0A), K(0x05), Entry{0x05, 0x02, 0x02},
    K(0x2E), kO,  //
    K(0x3F), K(0x23), K(0x1C), K(0x0B), K(0x11), K(0x65),
    K(0x48), kO,  //
};

}  // namespace

DefaultKeyMapImage InitialDefaultKeyMapImage() {
  // Zeroed first because the loop writes only bytes 0 to 191 (64 entries of 3) of the 512.
  DefaultKeyMapImage image{};
  for (size_t i = 0; i < kInitialEntries.size(); ++i) {
    // Entry 8, K(0x29), lands in bytes 24 to 26 as 02 02 29.
    image[i * 3] = kInitialEntries[i].type;
    image[i * 3 + 1] = kInitialEntries[i].subType;
    image[i * 3 + 2] = kInitialEntries[i].value;
  }
  return image;
}

}  // namespace vardex::device
