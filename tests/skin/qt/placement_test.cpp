#include "skin/qt/skin_placement.h"

#include "qt_test_support.h"
#include "skin/qt/png_button.h"
#include "skin/qt/state_canvas.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace vardex::skin {
namespace {

class PlacementTest : public test::QtTest {
 protected:
  PlacementTest() {
    ini_.values["BUTTONINFO/KEY_01E"] = "10,20,30,40,extra";
    ini_.values["BUTTONINFO/KEY_0B7"] = "1,1,80,20";
    ini_.values["BUTTONINFO/FUNC_G1"] = "2,1,80,20";
    ini_.values["BUTTONINFO/LEFT_ARROW"] = "50,60,10,12";
    ini_.values["BUTTONINFO2/DOWN_ARROW_LEFT1"] = "19,4,0,0";
  }
  test::MapIni ini_;
  QWidget window_;
  QPixmap canvas_ = test::SolidCanvas(Qt::gray);
};

TEST_F(PlacementTest, ImageButtonTakesItsRectangleAndSourcePosition) {
  CPngButton button(&window_);
  const SkinRect r = PlaceImageButton(button, ini_, kButtonSection, "KEY_01E", canvas_, canvas_,
                                      canvas_, canvas_, canvas_);
  EXPECT_EQ(r, (SkinRect{10, 20, 30, 40}));
  EXPECT_EQ(button.geometry(), QRect(10, 20, 30, 40));
  EXPECT_EQ(button.SourcePosition(), QPoint(10, 20));
  EXPECT_TRUE(button.isEnabled());
}

TEST_F(PlacementTest, OnlyARectangleStartingAtOneOneDisablesTheButton) {
  CPngButton parked(&window_);
  CPngButton besideIt(&window_);
  CPngButton missing(&window_);
  PlaceImageButton(parked, ini_, kButtonSection, "KEY_0B7", canvas_, canvas_, canvas_, canvas_,
                   canvas_);
  PlaceImageButton(besideIt, ini_, kButtonSection, "FUNC_G1", canvas_, canvas_, canvas_, canvas_,
                   canvas_);
  PlaceImageButton(missing, ini_, kButtonSection, "KEY_056", canvas_, canvas_, canvas_, canvas_,
                   canvas_);
  EXPECT_FALSE(parked.isEnabled());
  EXPECT_TRUE(besideIt.isEnabled());
  EXPECT_FALSE(missing.isEnabled());
  EXPECT_EQ(missing.geometry(), QRect(1, 1, 1, 1));
}

TEST_F(PlacementTest, PlainControlIsSizedAndPositionOnlyKeepsItsSize) {
  QLabel plain(&window_);
  QLabel moved(&window_);
  moved.resize(77, 11);
  PlaceControl(plain, ini_, kButtonSection, "KEY_01E");
  PlaceAt(moved, ini_, kButtonSection, "KEY_01E");
  EXPECT_EQ(plain.geometry(), QRect(10, 20, 30, 40));
  EXPECT_EQ(moved.geometry(), QRect(10, 20, 77, 11));
}

TEST_F(PlacementTest, SpriteButtonTakesItsPicturePositionFromTheSecondSection) {
  CPngButton arrow(&window_);
  PlaceSpriteButton(arrow, ini_, "LEFT_ARROW", "DOWN_ARROW_LEFT1", test::PositionCanvas(100, 40));
  EXPECT_EQ(arrow.geometry(), QRect(50, 60, 10, 12));
  EXPECT_EQ(arrow.SourcePosition(), QPoint(19, 4));
  EXPECT_EQ(test::PixelOf(arrow, 0, 0), qRgb(18, 3, 7));
  arrow.setDown(true);
  EXPECT_EQ(test::PixelOf(arrow, 0, 0), qRgb(18, 3, 7));  // one picture for every state
}

TEST(StateCanvas, IsOneHundredPixelsLargerThanTheClientAreaAndBlankWithoutPicture) {
  test::App();
  QImage picture(600, 300, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const QPixmap canvas = PrepareStateCanvas(picture, QSize(600, 300));
  EXPECT_EQ(canvas.size(), QSize(700, 400));
  const QImage pixels = canvas.toImage();
  EXPECT_EQ(pixels.pixelColor(599, 299), QColor(Qt::red));
  EXPECT_EQ(pixels.pixelColor(650, 350).alpha(), 0);
  const QPixmap blank = PrepareStateCanvas(QImage(), QSize(600, 300));
  EXPECT_EQ(blank.size(), QSize(700, 400));
  EXPECT_EQ(blank.toImage().pixelColor(10, 10).alpha(), 0);
}

}  // namespace
}  // namespace vardex::skin
