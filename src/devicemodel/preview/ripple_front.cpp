/*
 * Moves a ring of cells outwards by bit operations on whole columns. Seed and Rearm put one cell
 * on both planes; each Spread then replaces the front with neighbours not yet covered. Covers and
 * OnGrid look at the current front only, not at cells passed earlier.
 */
#include "devicemodel/preview/ripple_front.h"

#include <cstddef>

namespace vardex::devicemodel::preview {

namespace {

constexpr uint8_t kPlaneRows = 0x7F;  // rows 0..6
constexpr uint8_t kKeyRows = 0x3F;    // rows 0..5
constexpr int kKeyColumns = 23;

// A column's cells and their upper and lower neighbours.
uint8_t Grow(uint8_t rows) {
  return static_cast<uint8_t>((rows | (rows << 1) | (rows >> 1)) & kPlaneRows);
}

}  // namespace

void RippleFront::Seed(int column, int row) {
  seedColumn_ = column;
  seedRow_ = row;
  Rearm();
}

void RippleFront::Rearm() {
  front_.fill(0);
  covered_.fill(0);
  // A seed outside the plane leaves both planes empty, so Spread returns false at once.
  if (seedColumn_ < 0 || seedColumn_ >= kPlaneColumns || seedRow_ < 0 ||
      seedRow_ > kBelowKeyboardRow) {
    return;
  }
  front_[static_cast<size_t>(seedColumn_)] = static_cast<uint8_t>(1U << seedRow_);
  covered_ = front_;
}

void RippleFront::Reset() {
  seedColumn_ = -1;
  seedRow_ = -1;
  Rearm();
}

bool RippleFront::Spread() {
  std::array<uint8_t, kPlaneColumns> next{};
  for (size_t c = 0; c < next.size(); ++c) {
    // Neighbouring columns are grown too, so diagonals count: a seed at column 5, row 2 spreads to
    // columns 4..6, rows 1..3, minus itself.
    uint8_t reach = Grow(front_[c]);
    if (c > 0) reach |= Grow(front_[c - 1]);
    if (c + 1 < next.size()) reach |= Grow(front_[c + 1]);
    next[c] = static_cast<uint8_t>(reach & ~covered_[c]);
    covered_[c] |= next[c];
  }
  front_ = next;
  return OnGrid();
}

bool RippleFront::Covers(int column, int row) const {
  if (column < 0 || column >= kKeyColumns || row < 0 || row >= kBelowKeyboardRow) return false;
  return (front_[static_cast<size_t>(column)] >> row) & 1U;
}

bool RippleFront::OnGrid() const {
  for (int c = 0; c < kKeyColumns; ++c) {
    if (front_[static_cast<size_t>(c)] & kKeyRows) return true;
  }
  return false;
}

}  // namespace vardex::devicemodel::preview
