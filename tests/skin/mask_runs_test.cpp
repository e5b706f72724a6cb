/*
 * Checks how MaskRuns turns a pixel buffer into horizontal runs of pixels that are not white, each
 * given as x, y and length, with the stride counted in pixels and bad input giving an empty list.
 */
#include "skin/core/mask_runs.h"

#include <gtest/gtest.h>

namespace vardex::skin {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;

std::vector<std::uint32_t> Framed(int w, int h, int border) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w * h), kWhite);
  for (int y = border; y < h - border; ++y) {
    for (int x = border; x < w - border; ++x) px[static_cast<std::size_t>(y * w + x)] = kBlack;
  }
  return px;
}

// The black block covers x 5 to 14 and y 5 to 6, hence two runs of length 10.
TEST(MaskRuns, WhiteBorderOfFivePixelsStartsTheWindowFivePixelsIn) {
  const auto px = Framed(20, 12, 5);
  const auto runs = MaskRuns(px, 20, 12, 20);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs.front(), (PixelRun{5, 5, 10}));
  EXPECT_EQ(runs.back(), (PixelRun{5, 6, 10}));
}

TEST(MaskRuns, OnlyPureWhiteIsOutsideAndAlphaIsIgnored) {
  std::vector<std::uint32_t> px{kWhite, 0xFFFFFFFEu, 0x00FFFFFFu, 0xFFFEFFFFu};
  const auto runs = MaskRuns(px, 4, 1, 4);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], (PixelRun{1, 0, 1}));  // (255, 255, 254) is inside
  EXPECT_EQ(runs[1], (PixelRun{3, 0, 1}));  // white with alpha 0 is still white
}

// Row 1 starts at index 3, so index 4 is its x = 1; the black pixel at index 5 is padding and adds
// nothing.
TEST(MaskRuns, StrideLongerThanTheRowIsHonoured) {
  std::vector<std::uint32_t> px{kBlack, kBlack, kWhite /*padding*/, kWhite, kBlack, kBlack};
  const auto runs = MaskRuns(px, 2, 2, 3);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1], (PixelRun{1, 1, 1}));
}

TEST(MaskRuns, AllWhiteShortBufferAndBadGeometryGiveNoRuns) {
  const std::vector<std::uint32_t> white(16, kWhite);
  EXPECT_TRUE(MaskRuns(white, 4, 4, 4).empty());
  // A 4 by 4 image needs 16 pixels, so 15 give no runs; neither does a stride of 3 for width 4,
  // nor a width of 0.
  const std::vector<std::uint32_t> black(15, kBlack);
  EXPECT_TRUE(MaskRuns(black, 4, 4, 4).empty());
  EXPECT_TRUE(MaskRuns(black, 4, 2, 3).empty());
  EXPECT_TRUE(MaskRuns(black, 0, 2, 4).empty());
}

}  // namespace
}  // namespace vardex::skin
