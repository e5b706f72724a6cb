#include "devicemodel/preview/preview_layout.h"

#include <cstddef>

namespace vardex::devicemodel::preview {

namespace {

constexpr uint8_t kX = kNoKey;
constexpr uint8_t kFn = kFnButton;

// The keyboard row by row (view positions), one column per key unit: main block 0..14,
// navigation keys 15..17, a gap, the number pad 19..22.
constexpr std::array<std::array<uint8_t, kGridColumns>, kGridRows> kRowsOfGrid{{
    // Esc, F1..F12, Print, Scroll, Pause
    {37, kX, 52, 53, 54, 55, kX, 56, 57, 58, 59, 60, 61, 62, 63, 64, 76, 65, kX, kX, kX, kX, kX},
    // `, 1..0, -, =, Backspace, Insert, Home, PgUp, NumLock, /, *, -
    {48, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 41, 42, kX, 38, 66, 68, 70, kX, 97, 100, 101, 102},
    // Tab, Q..P, [, ], \, Delete, End, PgDn, 7, 8, 9, +
    {39, kX, 16, 22, 4, 17, 19, 24, 20, 8, 14, 15, 43, 44, 45, 67, 69, 71, kX, 93, 94, 95, 103},
    // CapsLock, A..L, ;, ', Enter, 4, 5, 6
    {77, kX, 0, 18, 3, 5, 6, 7, 9, 10, 11, 46, 47, 36, kX, kX, kX, kX, kX, 90, 91, 92, kX},
    // Shift, the extra key beside it, Z../, Shift, Up, 1, 2, 3, Enter
    {81, 104, 25, 23, 2, 21, 1, 13, 12, 49, 50, 51, kX, 82, kX, kX, 72, kX, kX, 87, 88, 89, 98},
    // Ctrl, Win, Alt, Space, Alt, Fn, App, Ctrl, Left, Down, Right, 0, .
    {79, 85, kX, 83, kX, kX, 40, kX, kX, kX, 84, kFn, kX, 78, 80, 74, 73, 75, kX, 96, kX, 99, kX},
}};

// Navigation keys and number pad packed five columns deep for the demonstration's sweep.
constexpr std::array<std::array<uint8_t, 6>, 5> kDemoTail{{
    {64, 66, 67, 74, 76, 68},    // Print, Insert, Delete, Left, Scroll, Home
    {69, 72, 73, 65, 70, 71},    // End, Up, Down, Pause, PgUp, PgDn
    {75, 97, 93, 90, 87, 96},    // Right, NumLock, 7, 4, 1, 0
    {100, 94, 91, 88, 101, 95},  // /, 8, 5, 2, *, 9
    {92, 89, 99, 102, 103, 98},  // 6, 3, ., -, +, Enter
}};

constexpr std::array<KeyPair, kDemoPairCount> kDemoPairs{{
    {34, 51},
    {35, 50},
    {41, 49},
    {42, 10},
    {44, 8},
    {47, 34},
    {51, 35},
    {50, 41},
    {49, 42},
    {10, 44},
    {8, 47},
    {14, 46},
    {15, 11},
    {43, 14},
    {46, 15},
    {11, 43},
}};

constexpr ColumnGrid MakeColumnGrid() {
  ColumnGrid grid{};
  for (size_t c = 0; c < kGridColumns; ++c) {
    for (size_t r = 0; r < kGridRows; ++r) grid[c][r] = kRowsOfGrid[r][c];
  }
  return grid;
}

constexpr auto kColumnGrid = MakeColumnGrid();

constexpr std::array<uint8_t, kPreviewKeyCount> MakeKeyList() {
  std::array<uint8_t, kPreviewKeyCount> list{};
  size_t at = 0;
  for (const auto& column : kColumnGrid) {
    for (uint8_t key : column) {
      if (key != kNoKey) list[at++] = key;
    }
  }
  return list;
}

constexpr auto kKeyList = MakeKeyList();

// A stride coprime with 105 visits every key once and spreads neighbours apart.
constexpr std::array<uint8_t, kPreviewKeyCount> MakeTwinkleOrder() {
  std::array<uint8_t, kPreviewKeyCount> order{};
  for (size_t i = 0; i < order.size(); ++i) order[i] = kKeyList[(i * 43 + 7) % kPreviewKeyCount];
  return order;
}

constexpr SquareGrid MakeSquareGrid() {
  SquareGrid grid{};
  for (size_t r = 0; r < kSquareRows; ++r) {
    for (size_t i = 0; i < 12; ++i) {
      const size_t column = 2 * r + i / kGridRows;
      grid[r][i] = column < kGridColumns ? kColumnGrid[column][i % kGridRows] : kNoKey;
    }
  }
  return grid;
}

constexpr DemoGrid MakeDemoGrid() {
  DemoGrid grid{};
  constexpr size_t kMainColumns = kDemoColumns - kDemoTail.size();
  for (size_t c = 0; c < kMainColumns; ++c) grid[c] = kColumnGrid[c];
  for (size_t c = 0; c < kDemoTail.size(); ++c) grid[kMainColumns + c] = kDemoTail[c];
  return grid;
}

constexpr std::array<GridCell, kButtonCount> MakeCellOfKey() {
  std::array<GridCell, kButtonCount> cells{};
  for (auto& cell : cells) cell = GridCell{-1, -1};
  for (size_t c = 0; c < kGridColumns; ++c) {
    for (size_t r = 0; r < kGridRows; ++r) {
      const uint8_t key = kColumnGrid[c][r];
      if (key != kNoKey) cells[key] = GridCell{static_cast<int>(c), static_cast<int>(r)};
    }
  }
  return cells;
}

constexpr auto kTwinkleOrder = MakeTwinkleOrder();
constexpr auto kCellOfKey = MakeCellOfKey();
constexpr auto kSquareGrid = MakeSquareGrid();
constexpr auto kDemoGrid = MakeDemoGrid();

}  // namespace

const ColumnGrid& KeyColumnGrid() { return kColumnGrid; }
const std::array<uint8_t, kPreviewKeyCount>& KeyList() { return kKeyList; }
const std::array<uint8_t, kPreviewKeyCount>& TwinkleOrder() { return kTwinkleOrder; }
const SquareGrid& KeySquareGrid() { return kSquareGrid; }
const DemoGrid& KeyDemoGrid() { return kDemoGrid; }
const std::array<KeyPair, kDemoPairCount>& DemoPairs() { return kDemoPairs; }

GridCell CellOfKey(int button) {
  if (button < 0 || button >= kButtonCount) return {-1, -1};
  return kCellOfKey[static_cast<size_t>(button)];
}

}  // namespace vardex::devicemodel::preview
