/*
 * Paints small masks in memory and probes the region RegionFromMask() makes from them. Pure white
 * is outside and other colours are inside, with points tested on both sides of an edge. The tests
 * call test::App() before they build an image.
 */
#include "skin/qt/window_shape.h"

#include "qt_test_support.h"

#include <gtest/gtest.h>

namespace vardex::skin {
namespace {

QImage WhiteMask(int w, int h) {
  QImage mask(w, h, QImage::Format_RGB32);
  mask.fill(Qt::white);
  return mask;
}

TEST(WindowShape, WhiteBorderOfFivePixelsMakesTheWindowStartFivePixelsIn) {
  test::App();
  QImage mask = WhiteMask(40, 30);
  for (int y = 5; y < 25; ++y) {
    for (int x = 5; x < 35; ++x) mask.setPixel(x, y, qRgb(0, 0, 0));
  }
  const QRegion region = RegionFromMask(mask);
  EXPECT_EQ(region.boundingRect(), QRect(5, 5, 30, 20));
  EXPECT_TRUE(region.contains(QPoint(5, 5)));
  EXPECT_FALSE(region.contains(QPoint(4, 5)));
  // The body is 30 wide from x 5, so column 34 is its last and 35 is already outside.
  EXPECT_FALSE(region.contains(QPoint(35, 24)));
}

TEST(WindowShape, AlmostWhiteIsInsideAndHolesFollowTheMask) {
  test::App();
  QImage mask = WhiteMask(10, 10);
  // One channel a single step below 255 is enough to be inside, so a tolerance for near-white
  // would fail here.
  mask.setPixel(3, 4, qRgb(255, 255, 254));
  mask.setPixel(7, 7, qRgb(254, 255, 255));
  const QRegion region = RegionFromMask(mask);
  EXPECT_TRUE(region.contains(QPoint(3, 4)));
  EXPECT_TRUE(region.contains(QPoint(7, 7)));
  EXPECT_FALSE(region.contains(QPoint(4, 4)));
}

TEST(WindowShape, LargeMasksGoInBatchesWithoutLosingRuns) {
  test::App();
  // 3000 rows with two runs each: more rectangles than one batch holds.
  QImage mask = WhiteMask(8, 3000);
  for (int y = 0; y < 3000; ++y) {
    mask.setPixel(1, y, qRgb(0, 0, 0));
    mask.setPixel(5, y, qRgb(0, 0, 0));
  }
  const QRegion region = RegionFromMask(mask);
  // The last row would be missing if a final, partly filled batch were dropped; x 3 below checks
  // that the two runs stay apart.
  EXPECT_TRUE(region.contains(QPoint(1, 2999)));
  EXPECT_TRUE(region.contains(QPoint(5, 1500)));
  EXPECT_FALSE(region.contains(QPoint(3, 2000)));
}

TEST(WindowShape, AllWhiteOrNullMaskGivesNoRegion) {
  test::App();
  EXPECT_TRUE(RegionFromMask(WhiteMask(16, 16)).isEmpty());
  EXPECT_TRUE(RegionFromMask(QImage()).isEmpty());
}

}  // namespace
}  // namespace vardex::skin
