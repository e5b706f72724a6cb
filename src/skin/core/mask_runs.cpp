/*
 * Scans a mask picture row by row and collects the stretches that belong to the window. MaskRuns
 * checks the geometry, then hands CollectRow just the visible width of each row.
 */
#include "skin/core/mask_runs.h"

namespace vardex::skin {
namespace {

constexpr std::uint32_t kRgbBits = 0x00FFFFFFu;

bool IsOutside(std::uint32_t pixel) { return (pixel & kRgbBits) == kRgbBits; }

void CollectRow(std::span<const std::uint32_t> row, int y, std::vector<PixelRun>& runs) {
  const int width = static_cast<int>(row.size());
  int x = 0;
  while (x < width) {
    while (x < width && IsOutside(row[static_cast<std::size_t>(x)])) ++x;
    const int start = x;
    while (x < width && !IsOutside(row[static_cast<std::size_t>(x)])) ++x;
    // A row that ends in white leaves an empty stretch, which is dropped here.
    if (x > start) runs.push_back({start, y, x - start});
  }
}

}  // namespace

std::vector<PixelRun> MaskRuns(std::span<const std::uint32_t> pixels, int width, int height,
                               int stride) {
  std::vector<PixelRun> runs;
  if (width <= 0 || height <= 0 || stride < width) return runs;
  // The last row needs no padding: width 3, height 2 and stride 4 need 4 + 3 = 7 words.
  const auto needed = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height - 1) +
                      static_cast<std::size_t>(width);
  if (pixels.size() < needed) return runs;
  for (int y = 0; y < height; ++y) {
    const auto offset = static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
    CollectRow(pixels.subspan(offset, static_cast<std::size_t>(width)), y, runs);
  }
  return runs;
}

}  // namespace vardex::skin
