/*
 * Checks how ini rectangles become widget geometry and how canvases reach the screen. The
 * fixture's in-memory ini feeds the placing functions, and the tests read back geometry, enabled
 * state and source position. The last test paints the same button from a prepared canvas and from
 * a plain full-size one and expects identical windows.
 */
#include "skin/qt/skin_placement.h"

#include "qt_test_support.h"
#include "skin/qt/picture_button.h"
#include "skin/qt/state_canvas.h"

#include <QLabel>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

namespace vardex::skin {
namespace {

class PlacementTest : public test::QtTest {
 protected:
  PlacementTest() {
    // The fifth field shows that text after the four numbers does no harm.
    ini_.values["BUTTONINFO/KEY_01E"] = "10,20,30,40,extra";
    // This key and the next differ only in x, 1 against 2, which separates the parked position
    // from its nearest neighbour.
    ini_.values["BUTTONINFO/KEY_0B7"] = "1,1,80,20";
    ini_.values["BUTTONINFO/FUNC_G1"] = "2,1,80,20";
    ini_.values["BUTTONINFO/LEFT_ARROW"] = "50,60,10,12";
    // Only the position of this entry matters; its zero size must not reach the button.
    ini_.values["BUTTONINFO2/DOWN_ARROW_LEFT1"] = "19,4,0,0";
  }
  test::MapIni ini_;
  // Parent of the widgets that the tests create as locals. Those are destroyed before it and
  // detach themselves, so none is deleted twice.
  QWidget window_;
  QPixmap canvas_ = test::SolidCanvas(Qt::gray);
};

TEST_F(PlacementTest, ImageButtonTakesItsRectangleAndSourcePosition) {
  PictureButton button(&window_);
  const SkinRect r = PlaceImageButton(button, ini_, kButtonSection, "KEY_01E", canvas_, canvas_,
                                      canvas_, canvas_, canvas_);
  EXPECT_EQ(r, (SkinRect{10, 20, 30, 40}));
  EXPECT_EQ(button.geometry(), QRect(10, 20, 30, 40));
  // The same numbers serve twice, as the place in the window and as the place in the canvas, so a
  // button shows the part of the picture that lies beneath it.
  EXPECT_EQ(button.SourcePosition(), QPoint(10, 20));
  EXPECT_TRUE(button.isEnabled());
}

TEST_F(PlacementTest, OnlyARectangleStartingAtOneOneDisablesTheButton) {
  PictureButton parked(&window_);
  PictureButton besideIt(&window_);
  PictureButton missing(&window_);
  PlaceImageButton(parked, ini_, kButtonSection, "KEY_0B7", canvas_, canvas_, canvas_, canvas_,
                   canvas_);
  PlaceImageButton(besideIt, ini_, kButtonSection, "FUNC_G1", canvas_, canvas_, canvas_, canvas_,
                   canvas_);
  // KEY_056 is not in the ini. It gets the rectangle 1,1,1,1 and so ends up disabled like a parked
  // key.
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
  // Uses only the first two numbers of the rectangle, so the 77 by 11 set before stays.
  PlaceAt(moved, ini_, kButtonSection, "KEY_01E");
  EXPECT_EQ(plain.geometry(), QRect(10, 20, 30, 40));
  EXPECT_EQ(moved.geometry(), QRect(10, 20, 77, 11));
}

TEST_F(PlacementTest, SpriteButtonTakesItsPicturePositionFromTheSecondSection) {
  PictureButton arrow(&window_);
  PlaceSpriteButton(arrow, ini_, "LEFT_ARROW", "DOWN_ARROW_LEFT1", test::PositionCanvas(100, 40));
  EXPECT_EQ(arrow.geometry(), QRect(50, 60, 10, 12));
  EXPECT_EQ(arrow.SourcePosition(), QPoint(19, 4));
  // The picture position counts from one, so 19,4 copies from pixel (18, 3).
  EXPECT_EQ(test::PixelOf(arrow, 0, 0), qRgb(18, 3, 7));
  arrow.setDown(true);
  EXPECT_EQ(test::PixelOf(arrow, 0, 0), qRgb(18, 3, 7));  // one picture for every state
}

// A canvas as it was first made: (client + 100) pixels, transparent, the picture drawn in at 1:1.
QPixmap FullSizeCanvas(const QImage& picture, QSize client) {
  QPixmap canvas(client.width() + kCanvasMargin, client.height() + kCanvasMargin);
  canvas.fill(Qt::transparent);
  if (!picture.isNull()) {
    QPainter painter(&canvas);
    // Copies the picture's alpha as it is and does not blend it with what lies below.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), picture);
  }
  return canvas;
}

QImage Pattern(int w, int h, QImage::Format format) {
  QImage image(w, h, format);
  for (int y = 0; y < h; ++y) {
    // Alpha runs through 255, 195, 135 and 75 as x advances, so translucent pictures have four
    // levels side by side. An RGB32 image ignores it.
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgba(x * 3, y * 5, 90, 255 - (x % 4) * 60));
  }
  return image;
}

// The window a button sits on, as drawn with the button showing `canvas` from `source`.
QImage WindowWithButton(const QPixmap& canvas, QPoint source) {
  QWidget window;
  window.resize(60, 50);
  QPalette palette = window.palette();
  // A strong colour that fills the window, so any place where the canvas lets it through shows in
  // the grab.
  palette.setColor(QPalette::Window, QColor(200, 30, 160));
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  PictureButton button(&window);
  button.setGeometry(5, 5, 40, 30);
  button.SetPictures(source.x(), source.y(), canvas, canvas, canvas, canvas, canvas);
  // Dropping alpha leaves only the visible colours to compare.
  return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A canvas keeps only the picture's pixels inside its area, yet every button draws exactly what
// it drew from the full-size transparent canvas: the picture where it reaches, the window behind
// it elsewhere. Opaque, grey, translucent and oversized pictures, and none.
TEST(StateCanvas, ButtonsDrawWhatTheFullSizeCanvasGave) {
  test::App();
  const QSize client(60, 40);  // canvas area 160 x 140
  const struct {
    const char* name;
    QImage picture;
  } cases[] = {
      {"opaque", Pattern(50, 30, QImage::Format_RGB32)},
      {"grey", Pattern(50, 30, QImage::Format_RGB32).convertToFormat(QImage::Format_Grayscale8)},
      {"translucent", Pattern(50, 30, QImage::Format_ARGB32)},
      {"larger than the area", Pattern(200, 170, QImage::Format_RGB32)},
      {"none", QImage()},
  };
  // Inside, across the picture's corner, across the area's corner, before the first pixel.
  const QPoint sources[] = {{3, 2}, {30, 15}, {140, 125}, {-10, -5}};
  // With a 40 by 30 button, source 30,15 covers canvas columns 29 to 68 and rows 14 to 43, past
  // the end of a 50 by 30 picture. Source 140,125 runs past the 160 by 140 area, and -10,-5 begins
  // at (-11, -6).
  for (const auto& c : cases) {
    const QPixmap canvas = PrepareStateCanvas(c.picture, client);
    // Holds for the case without a picture as well: the canvas must still be a valid pixmap.
    ASSERT_FALSE(canvas.isNull()) << c.name;
    const QPixmap reference = FullSizeCanvas(c.picture, client);
    for (const QPoint source : sources) {
      // The windows are compared and not the canvases, since the two canvases may differ in size.
      EXPECT_EQ(WindowWithButton(canvas, source), WindowWithButton(reference, source))
          << c.name << " from " << source.x() << "," << source.y();
    }
  }
}

}  // namespace
}  // namespace vardex::skin
