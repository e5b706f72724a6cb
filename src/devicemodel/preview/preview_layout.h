// Where the keys of the lighting preview lie, as fixed tables over preview button indexes.
//
// Button index: 0..104 is the key's position in the keyboard view's key table (the same position
// the per-key colour image uses), kFnButton is the Fn key and kGKeysButton stands for all G-key
// buttons together (they share one light). The preview key set is the 105 keys 0..104 without
// Right Win, plus Fn; Right Win and the G keys are never animated. kNoKey marks an empty cell.
#pragma once

#include <array>
#include <cstdint>

namespace vardex::devicemodel::preview {

inline constexpr int kFnButton = 105;
inline constexpr int kGKeysButton = 106;
inline constexpr int kButtonCount = 107;
inline constexpr int kRightWinPosition = 86;
inline constexpr uint8_t kNoKey = 255;
inline constexpr int kPreviewKeyCount = 105;

// 23 columns left to right, 6 rows top to bottom, as the keys lie on the keyboard.
inline constexpr int kGridColumns = 23;
inline constexpr int kGridRows = 6;
using ColumnGrid = std::array<std::array<uint8_t, kGridRows>, kGridColumns>;  // [column][row]
const ColumnGrid& KeyColumnGrid();

// The preview key set in column order (left to right, top to bottom within a column).
const std::array<uint8_t, kPreviewKeyCount>& KeyList();

// The order in which the twinkle effect lights keys: every key once, scattered over the board.
const std::array<uint8_t, kPreviewKeyCount>& TwinkleOrder();

// 12 rows of up to 12 keys; row r holds the keys of grid columns 2r and 2r + 1, so the rows run
// across the keyboard from left to right.
inline constexpr int kSquareRows = 12;
using SquareGrid = std::array<std::array<uint8_t, 12>, kSquareRows>;
const SquareGrid& KeySquareGrid();

// 20 columns of 6 keys for the sweep of the demonstration effect: the main block column by column,
// then the navigation keys and the number pad packed into five columns.
inline constexpr int kDemoColumns = 20;
using DemoGrid = std::array<std::array<uint8_t, 6>, kDemoColumns>;
const DemoGrid& KeyDemoGrid();

// The demonstration's 16 pairs, lit one pair per tick, and its landmark keys.
struct KeyPair {
  uint8_t first;
  uint8_t second;
};
inline constexpr int kDemoPairCount = 16;
const std::array<KeyPair, kDemoPairCount>& DemoPairs();
inline constexpr uint8_t kKeyL = 11;         // the demo waits for it to go dark
inline constexpr uint8_t kKeyP = 15;         // the demo's ripple starts here
inline constexpr uint8_t kKeyLeftCtrl = 79;  // ... and runs until it reaches this key

// Grid cell of a preview key; {-1, -1} for anything outside the set.
struct GridCell {
  int column;
  int row;
};
GridCell CellOfKey(int button);

}  // namespace vardex::devicemodel::preview
