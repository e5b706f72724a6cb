// The preview's fixed tables: the hue wheel and curves at the values that are pinned down, and the
// key grids each holding the preview key set exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "devicemodel/preview/preview_curves.h"
#include "devicemodel/preview/preview_layout.h"

namespace vardex::devicemodel::preview {
namespace {

TEST(PreviewHueWheelTest, PinnedEntries) {
  const std::map<int, Rgb> pinned = {
      {0, {255, 1, 0}},   {32, {248, 255, 0}},  {64, {0, 255, 1}},  {96, {0, 248, 255}},
      {128, {1, 0, 255}}, {160, {255, 0, 248}}, {191, {255, 0, 0}},
  };
  for (const auto& [hue, colour] : pinned) EXPECT_EQ(HueWheel()[hue], colour) << "hue " << hue;
}

TEST(PreviewHueWheelTest, RunsFollowTheRampAndTheLongWheelRepeatsTheStart) {
  const auto& wheel = HueWheel();
  // The start of the red-to-yellow run is the ramp's start; every run moves one component only.
  const std::vector<int> rampStart = {1, 3, 5, 7, 10, 14, 18, 22, 26, 32};
  for (size_t i = 0; i < rampStart.size(); ++i) EXPECT_EQ(wheel[i].green, rampStart[i]) << i;
  EXPECT_EQ(wheel[31], (Rgb{255, 255, 0}));
  for (int hue = 1; hue < kHueCount; ++hue) {
    const Rgb a = wheel[hue - 1];
    const Rgb b = wheel[hue];
    const int moved = (a.red != b.red) + (a.green != b.green) + (a.blue != b.blue);
    EXPECT_EQ(moved, 1) << "hue " << hue;
  }
  for (int i = 0; i < kLongHueCount; ++i) EXPECT_EQ(LongHueWheel()[i], wheel[i % kHueCount]) << i;
}

TEST(PreviewCurvesTest, PinnedValuesAndShapes) {
  const auto& a = PulseCurveA();
  EXPECT_EQ(a[0], 22);
  EXPECT_EQ(a[9], 49);
  EXPECT_EQ(a[47], 255);
  EXPECT_TRUE(std::equal(a.begin(), a.begin() + 48, a.rbegin()));  // falls back the same way

  const auto& b = PulseCurveB();
  const std::vector<int> bRise = {0,  4,   8,   14,  22,  33,  45,  61, 77,
                                  94, 114, 134, 158, 182, 206, 234, 255};
  for (size_t i = 0; i < bRise.size(); ++i) EXPECT_EQ(b[i], bRise[i]) << i;
  EXPECT_EQ(b[17], 248);  // the fall of curve A
  EXPECT_EQ(b[63], 22);
  const std::vector<int> bTail = {20, 18, 16, 14, 12, 10, 9, 8, 7, 6, 5, 4, 3, 2, 2, 1};
  for (size_t i = 0; i < bTail.size(); ++i) EXPECT_EQ(b[64 + i], bTail[i]) << i;
  EXPECT_TRUE(std::all_of(b.begin() + 80, b.end(), [](uint8_t v) { return v == 0; }));

  const auto& breath = BreathCurve();
  EXPECT_EQ(breath[0], 3);
  EXPECT_EQ(breath[15], 20);
  EXPECT_EQ(breath[16], 22);
  EXPECT_EQ(breath[63], 255);
  EXPECT_EQ(breath[64], 255);
  EXPECT_EQ(breath[111], 22);
  EXPECT_EQ(breath[112], 20);
  EXPECT_EQ(breath[127], 3);
}

// Every table that places keys must hold the preview key set (0..104 without Right Win, plus Fn)
// once each, or a key would stay unlit or be lit twice per tick.
std::multiset<int> KeysOf(const auto& cells) {
  std::multiset<int> keys;
  for (const auto& line : cells) {
    for (uint8_t key : line) {
      if (key != kNoKey) keys.insert(key);
    }
  }
  return keys;
}

std::multiset<int> PreviewKeySet() {
  std::multiset<int> keys;
  for (int position = 0; position < 105; ++position) {
    if (position != kRightWinPosition) keys.insert(position);
  }
  keys.insert(kFnButton);
  return keys;
}

TEST(PreviewLayoutTest, EveryTableHoldsThePreviewKeySetOnce) {
  const auto expected = PreviewKeySet();
  EXPECT_EQ(KeysOf(KeyColumnGrid()), expected);
  EXPECT_EQ(KeysOf(KeySquareGrid()), expected);
  EXPECT_EQ(KeysOf(KeyDemoGrid()), expected);
  EXPECT_EQ(KeysOf(std::vector{KeyList()}), expected);
  EXPECT_EQ(KeysOf(std::vector{TwinkleOrder()}), expected);
}

TEST(PreviewLayoutTest, LandmarksLieWhereTheKeyboardHasThem) {
  const std::vector<std::pair<int, GridCell>> cells = {
      {37, {0, 0}},                                            // Esc, top left
      {79, {0, 5}},                                            // left Ctrl, bottom left
      {kKeyP, {11, 2}}, {kFnButton, {11, 5}}, {102, {22, 1}},  // the number pad's minus, top right
  };
  for (const auto& [key, cell] : cells) {
    EXPECT_EQ(CellOfKey(key).column, cell.column) << key;
    EXPECT_EQ(CellOfKey(key).row, cell.row) << key;
  }
  EXPECT_EQ(CellOfKey(kRightWinPosition).column, -1);
  EXPECT_EQ(CellOfKey(kGKeysButton).column, -1);
  EXPECT_EQ(CellOfKey(-1).column, -1);
  EXPECT_EQ(CellOfKey(1000).column, -1);
  // Square row r is grid columns 2r and 2r + 1, so row 0 starts with Esc and row 11 is the last
  // column of the number pad.
  EXPECT_EQ(KeySquareGrid()[0][0], 37);
  EXPECT_EQ(KeysOf(std::vector{KeySquareGrid()[11]}), (std::multiset<int>{102, 103, 98}));
}

TEST(PreviewLayoutTest, DemoPairsAreTheKeysAroundTheRightHand) {
  // The pairs as key positions: 9 and /, 0 and ., ... L and [ (the demo waits for L).
  EXPECT_EQ(DemoPairs()[0].first, 34);
  EXPECT_EQ(DemoPairs()[0].second, 51);
  EXPECT_EQ(DemoPairs()[15].first, kKeyL);
  EXPECT_EQ(DemoPairs()[15].second, 43);
  for (const KeyPair& pair : DemoPairs()) {
    EXPECT_NE(CellOfKey(pair.first).column, -1);
    EXPECT_NE(CellOfKey(pair.second).column, -1);
  }
}

}  // namespace
}  // namespace vardex::devicemodel::preview
