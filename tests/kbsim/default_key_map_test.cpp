// The keyboard's own default key map: every key of the keyboard view, the G-keys and Fn, laid
// out by matrix columns of eight.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "devicemodel/key_map_entry.h"
#include "kbsim/default_key_map.h"

namespace vardex::kbsim {
namespace {

// Key ids of the 105 keys of the keyboard view, in view order.
constexpr uint16_t kViewKeyIds[105] = {
    0x01E, 0x030, 0x02E, 0x020, 0x012, 0x021, 0x022, 0x023, 0x017, 0x024, 0x025, 0x026,
    0x032, 0x031, 0x018, 0x019, 0x010, 0x013, 0x01F, 0x014, 0x016, 0x02F, 0x011, 0x02D,
    0x015, 0x02C, 0x002, 0x003, 0x004, 0x005, 0x006, 0x007, 0x008, 0x009, 0x00A, 0x00B,
    0x01C, 0x001, 0x00E, 0x00F, 0x039, 0x00C, 0x00D, 0x01A, 0x01B, 0x02B, 0x027, 0x028,
    0x029, 0x033, 0x034, 0x035, 0x03B, 0x03C, 0x03D, 0x03E, 0x03F, 0x040, 0x041, 0x042,
    0x043, 0x044, 0x057, 0x058, 0x137, 0x045, 0x152, 0x153, 0x147, 0x14F, 0x149, 0x151,
    0x148, 0x150, 0x14B, 0x14D, 0x046, 0x03A, 0x15D, 0x01D, 0x11D, 0x02A, 0x036, 0x038,
    0x138, 0x15B, 0x15C, 0x04F, 0x050, 0x051, 0x04B, 0x04C, 0x04D, 0x047, 0x048, 0x049,
    0x052, 0x145, 0x11C, 0x053, 0x135, 0x037, 0x04A, 0x04E, 0x056};

// The first eight matrix columns as the host assumes them before it has read the keyboard
// (column 0, the G-keys, differs: the keyboard reports them as 06 A2 n).
constexpr uint8_t kKnownColumns[7][8][3] = {
    {{2, 2, 0x29}, {2, 2, 0x35}, {2, 2, 0x2B}, {2, 2, 0x39}, {2, 1, 0x02}, {2, 1, 0x01}, {}, {}},
    {{2, 2, 0x3A}, {2, 2, 0x1E}, {2, 2, 0x14}, {2, 2, 0x04}, {2, 2, 0x1D}, {2, 1, 0x08}, {}, {}},
    {{2, 2, 0x3B}, {2, 2, 0x1F}, {2, 2, 0x1A}, {2, 2, 0x16}, {2, 2, 0x1B}, {2, 1, 0x04}, {}, {}},
    {{2, 2, 0x3C},
     {2, 2, 0x20},
     {2, 2, 0x08},
     {2, 2, 0x07},
     {2, 2, 0x06},
     {2, 2, 0x2C},
     {2, 2, 0x46},
     {}},
    {{2, 2, 0x3D},
     {2, 2, 0x21},
     {2, 2, 0x15},
     {2, 2, 0x09},
     {2, 2, 0x19},
     {2, 1, 0x40},
     {2, 2, 0x47},
     {}},
    {{2, 2, 0x3E},
     {2, 2, 0x22},
     {2, 2, 0x17},
     {2, 2, 0x0A},
     {2, 2, 0x05},
     {5, 2, 2},
     {2, 2, 0x2E},
     {}},
    {{2, 2, 0x3F},
     {2, 2, 0x23},
     {2, 2, 0x1C},
     {2, 2, 0x0B},
     {2, 2, 0x11},
     {2, 2, 0x65},
     {2, 2, 0x48},
     {}},
};

class DefaultKeyMap : public ::testing::TestWithParam<SimModel> {};

TEST_P(DefaultKeyMap, HoldsEveryViewKeyGKeyAndFnOnce) {
  const SimModel model = GetParam();
  const auto image = BuildDefaultKeyMap(model);
  ASSERT_EQ(image.size(), model.imageLength);
  std::map<uint16_t, int> seen;
  int fn = 0;
  for (int i = 0; i < model.keyCount; ++i) {
    const auto entry = devicemodel::EntryAt(image, static_cast<size_t>(i)).value();
    if (entry == devicemodel::KeyMapEntry{5, 2, 2}) ++fn;
    if (const uint16_t key = devicemodel::KeyOfDefaultEntry(entry); key != 0) ++seen[key];
  }
  EXPECT_EQ(fn, 1);
  for (uint16_t key : kViewKeyIds) EXPECT_EQ(seen[key], 1) << std::hex << key;
  for (uint16_t g = 0x200; g <= 0x208; ++g) EXPECT_EQ(seen[g], 1) << std::hex << g;
  EXPECT_EQ(seen.size(), 105u + 9u);
  // Nothing after the last entry.
  EXPECT_TRUE(std::all_of(image.begin() + model.keyCount * 3, image.end(),
                          [](uint8_t b) { return b == 0; }));
}

TEST_P(DefaultKeyMap, MatrixColumnsOneToSevenMatchTheKnownLayout) {
  const auto image = BuildDefaultKeyMap(GetParam());
  for (size_t column = 1; column < 8; ++column) {
    for (size_t row = 0; row < 8; ++row) {
      const size_t at = (column * 8 + row) * 3;
      const auto& want = kKnownColumns[column - 1][row];
      EXPECT_TRUE(std::equal(want, want + 3, image.begin() + static_cast<long>(at)))
          << "column " << column << " row " << row;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, DefaultKeyMap, ::testing::Values(kSimModel126, kSimModel128),
                         [](const auto& param) { return std::to_string(param.param.keyCount); });

}  // namespace
}  // namespace vardex::kbsim
