// The keyboard's initial default key map and the colour index of every key of the keyboard view,
// each checked whole against a table typed from the keyboard's documentation: a single mistyped
// byte or index fails here, where the coarser behaviour tests would not notice it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>

#include "devicemodel/default_key_map.h"
#include "devicemodel/key_colour_image.h"

namespace vardex::devicemodel {
namespace {

// Entry i of the image occupies bytes 3i..3i+2 (type, sub-type, value).
constexpr uint8_t kInitialEntries[64][3] = {
    // 0..7
    {0x05, 0x00, 0x00},
    {0x05, 0x00, 0x00},
    {0x05, 0x00, 0x00},
    {0x05, 0x00, 0x00},
    {0x05, 0x00, 0x00},
    {0x05, 0x00, 0x00},
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0x00},
    // 8..15
    {0x02, 0x02, 0x29},
    {0x02, 0x02, 0x35},
    {0x02, 0x02, 0x2B},
    {0x02, 0x02, 0x39},
    {0x02, 0x01, 0x02},
    {0x02, 0x01, 0x01},
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0x00},
    // 16..23
    {0x02, 0x02, 0x3A},
    {0x02, 0x02, 0x1E},
    {0x02, 0x02, 0x14},
    {0x02, 0x02, 0x04},
    {0x02, 0x02, 0x1D},
    {0x02, 0x01, 0x08},
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0x00},
    // 24..31
    {0x02, 0x02, 0x3B},
    {0x02, 0x02, 0x1F},
    {0x02, 0x02, 0x1A},
    {0x02, 0x02, 0x16},
    {0x02, 0x02, 0x1B},
    {0x02, 0x01, 0x04},
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0x00},
    // 32..39
    {0x02, 0x02, 0x3C},
    {0x02, 0x02, 0x20},
    {0x02, 0x02, 0x08},
    {0x02, 0x02, 0x07},
    {0x02, 0x02, 0x06},
    {0x02, 0x02, 0x2C},
    {0x02, 0x02, 0x46},
    {0x00, 0x00, 0x00},
    // 40..47
    {0x02, 0x02, 0x3D},
    {0x02, 0x02, 0x21},
    {0x02, 0x02, 0x15},
    {0x02, 0x02, 0x09},
    {0x02, 0x02, 0x19},
    {0x02, 0x01, 0x40},
    {0x02, 0x02, 0x47},
    {0x00, 0x00, 0x00},
    // 48..55
    {0x02, 0x02, 0x3E},
    {0x02, 0x02, 0x22},
    {0x02, 0x02, 0x17},
    {0x02, 0x02, 0x0A},
    {0x02, 0x02, 0x05},
    {0x05, 0x02, 0x02},
    {0x02, 0x02, 0x2E},
    {0x00, 0x00, 0x00},
    // 56..63
    {0x02, 0x02, 0x3F},
    {0x02, 0x02, 0x23},
    {0x02, 0x02, 0x1C},
    {0x02, 0x02, 0x0B},
    {0x02, 0x02, 0x11},
    {0x02, 0x02, 0x65},
    {0x02, 0x02, 0x48},
    {0x00, 0x00, 0x00},
};

// The table above is written out, not computed, and compared byte by byte with the image: entry 8,
// for example, sits in bytes 24 to 26 and must read 02 02 29.
TEST(DefaultTablesWholeTest, InitialDefaultKeyMapHoldsTheDocumentedSixtyFourEntriesAndZeros) {
  const DefaultKeyMap image = InitialDefaultKeyMap();
  for (size_t entry = 0; entry < 64; ++entry) {
    for (size_t b = 0; b < 3; ++b) {
      EXPECT_EQ(image[3 * entry + b], kInitialEntries[entry][b])
          << "entry " << entry << " byte " << b;
    }
  }
  // The entries end at byte 191. From 192 up to the image's own length all bytes must be zero, so
  // anything placed after the 64th entry fails here.
  for (size_t at = 3 * 64; at < image.size(); ++at) EXPECT_EQ(image[at], 0) << "byte " << at;
}

// Position in the keyboard view's key table -> colour index.
constexpr std::array<int, 105> kViewColourIndexes = {
    64,  90, 88, 66,  45,  67,  68,  69, 50,  70,  71,  72,  92,  91,  51,   // 0..14
    52,  43, 46, 65,  47,  49,  89,  44, 87,  48,  86,  22,  23,  24,  25,   // 15..29
    26,  27, 28, 29,  30,  31,  76,  0,  34,  42,  108, 32,  33,  53,  54,   // 30..44
    55,  73, 74, 21,  93,  94,  95,  1,  2,   3,   4,   5,   6,   7,   8,    // 45..59
    9,   10, 11, 12,  14,  16,  35,  56, 36,  57,  37,  58,  99,  120, 119,  // 60..74
    121, 15, 63, 111, 105, 113, 84,  97, 107, 109, 106, 116, 101, 102, 103,  // 75..89
    80,  81, 82, 59,  60,  61,  123, 38, 104, 124, 39,  40,  41,  62,  85,   // 90..104
};

// Position 0 must give index 64 and position 37 index 0. As 0 is a real light, a position without
// one is reported by an empty optional and not by 0.
TEST(DefaultTablesWholeTest, EveryViewPositionHasItsDocumentedColourIndex) {
  std::set<int> used;
  for (int position = 0; position < 105; ++position) {
    const auto index = ColourIndexOfViewPosition(position);
    // Ends the test before the dereferences below, which are undefined on an empty optional.
    ASSERT_TRUE(index.has_value()) << "position " << position;
    EXPECT_EQ(*index, kViewColourIndexes[static_cast<size_t>(position)]) << "at " << position;
    used.insert(*index);
  }
  // A set drops duplicates, so 105 members after 105 inserts mean 105 different indexes. This
  // checks the table above as well, whose values were just compared with them.
  EXPECT_EQ(used.size(), 105u);  // no two keys share a light
  // Valid positions are 0 to 104; these two are the nearest ones outside.
  EXPECT_FALSE(ColourIndexOfViewPosition(-1).has_value());
  EXPECT_FALSE(ColourIndexOfViewPosition(105).has_value());
  // Neither 110 nor the 125 below occurs in the table above, so these buttons share no light with
  // a key of the view.
  EXPECT_EQ(ColourIndexOfButtonControl(1174), 110);  // Fn
  // All nine controls lead to one index, so they have a single colour between them.
  for (int control : {1000, 1001, 1002, 1003, 1004, 1140, 1141, 1142, 1143}) {
    EXPECT_EQ(ColourIndexOfButtonControl(control), 125) << "G-key control " << control;
  }
  // These are the two ends of the gap between the runs 1000 to 1004 and 1140 to 1143; a single
  // range check from 1000 to 1143 would accept both.
  EXPECT_FALSE(ColourIndexOfButtonControl(1005).has_value());
  EXPECT_FALSE(ColourIndexOfButtonControl(1139).has_value());
}

}  // namespace
}  // namespace vardex::devicemodel
