// One spreading ripple on the preview's key grid, kept as two bit planes of 24 bytes: byte c holds
// the rows of grid column c (bit r = row r, bit 6 = the row just below the keyboard, where a
// ripple may start out of sight). The front is the ring of cells reached in the last step; the
// covered plane remembers every cell reached since the seed, so the ring only ever moves outwards.
#pragma once

#include <array>
#include <cstdint>

namespace vardex::devicemodel::preview {

class RippleFront {
 public:
  static constexpr int kPlaneColumns = 24;  // the 23 grid columns and one beyond them
  static constexpr int kBelowKeyboardRow = 6;

  // Starts the ripple at one cell (column 0..23, row 0..6) and remembers it as the seed.
  void Seed(int column, int row);
  // Starts again from the remembered seed.
  void Rearm();
  // Forgets the ripple and its seed.
  void Reset();
  // Moves the front one cell outwards in every direction (up, down and into the neighbouring
  // columns). Returns false when the new front holds no key cell of the grid (rows 0..5,
  // columns 0..22): the ripple has run out.
  bool Spread();
  // Whether the front is on the cell (column 0..22, row 0..5).
  bool Covers(int column, int row) const;
  // Whether any key cell of the grid lies on the front.
  bool OnGrid() const;

 private:
  std::array<uint8_t, kPlaneColumns> front_{};
  std::array<uint8_t, kPlaneColumns> covered_{};
  int seedColumn_ = -1;
  int seedRow_ = -1;
};

}  // namespace vardex::devicemodel::preview
