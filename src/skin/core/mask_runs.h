#pragma once
// The outline of a shaped window from its mask picture: every pixel that is not pure white
// (255, 255, 255), compared exactly, belongs to the window.
#include <cstdint>
#include <span>
#include <vector>

namespace vardex::skin {

struct PixelRun {
  int x = 0;  // first pixel of the run
  int y = 0;
  int length = 0;
  friend bool operator==(const PixelRun&, const PixelRun&) = default;
};

// Pixels are 0xAARRGGBB words (alpha ignored), `stride` words per row. Scans row by row and
// returns the horizontal runs of non-white pixels, left to right, top to bottom. An entirely
// white mask gives no runs. Returns nothing when the buffer is shorter than the geometry says.
std::vector<PixelRun> MaskRuns(std::span<const std::uint32_t> pixels, int width, int height,
                               int stride);

// Runs go into the window region in batches of at most this many rectangles.
inline constexpr std::size_t kRegionBatch = 2000;

}  // namespace vardex::skin
