/*
 * Drives a PictureButton through its setters and synthetic events, then grabs it and reads single
 * pixels to learn which canvas it painted. Each canvas is one solid colour, so a pixel names the
 * look. States are left to build up within a test, which is how the order of precedence comes out.
 * The remaining tests cover outline, draw callback, text and tooltip.
 */
#include "skin/qt/picture_button.h"

#include "qt_test_support.h"

#include <QElapsedTimer>
#include <QEnterEvent>
#include <QToolTip>

#include <gtest/gtest.h>

namespace vardex::skin {
namespace {

class PngButtonTest : public test::QtTest {
 protected:
  PngButtonTest() {
    button_.resize(30, 20);
    button_.SetPictures(10, 20, normal_, hover_, pressed_, disabled_, selected_);
  }
  // The event is sent directly, so hovering does not depend on a real pointer.
  void Enter() {
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&button_, &event);
  }
  // Samples the middle of the 30 by 20 button, and the grab makes it paint its current state
  // first.
  QRgb Shown() { return test::PixelOf(button_, 15, 10); }

  // The red values differ by 10 from canvas to canvas, so no two looks can be confused.
  QPixmap normal_ = test::SolidCanvas(QColor(10, 0, 0));
  QPixmap hover_ = test::SolidCanvas(QColor(20, 0, 0));
  QPixmap pressed_ = test::SolidCanvas(QColor(30, 0, 0));
  QPixmap disabled_ = test::SolidCanvas(QColor(40, 0, 0));
  QPixmap selected_ = test::SolidCanvas(QColor(50, 0, 0));
  QPixmap toggleOff_ = test::SolidCanvas(QColor(60, 0, 0));
  QPixmap toggleOn_ = test::SolidCanvas(QColor(70, 0, 0));
  PictureButton button_;
};

TEST_F(PngButtonTest, CopiesItsLooksFromOnePixelUpAndLeftOfItsSourcePosition) {
  button_.SetPictures(10, 20, test::PositionCanvas(300, 200), hover_, pressed_, disabled_,
                      selected_);
  EXPECT_EQ(test::PixelOf(button_, 0, 0), qRgb(9, 19, 7));
  // Source 10,20 starts the copy at canvas pixel (9, 19); five right and three down from there is
  // (14, 22).
  EXPECT_EQ(test::PixelOf(button_, 5, 3), qRgb(14, 22, 7));
}

// Nothing is reset between steps, so each new state has to win over all earlier ones. From
// strongest to weakest the order is disabled, toggle, pressed, hover, selected, normal.
TEST_F(PngButtonTest, ChoosesTheLookByTheFirstStateThatHolds) {
  EXPECT_EQ(Shown(), normal_.toImage().pixel(0, 0));
  button_.SetSelected(true);
  EXPECT_EQ(Shown(), selected_.toImage().pixel(0, 0));
  Enter();
  EXPECT_EQ(Shown(), hover_.toImage().pixel(0, 0));
  button_.setDown(true);
  EXPECT_EQ(Shown(), pressed_.toImage().pixel(0, 0));
  button_.SetToggleLooks(toggleOff_, toggleOn_, true, true);
  EXPECT_EQ(button_.CurrentLook(), Look::ToggleOn);  // toggle wins over pressed
  EXPECT_EQ(Shown(), toggleOn_.toImage().pixel(0, 0));
  // The button is still down, hovered and selected, yet the off look shows: a toggle that is off
  // hides these states too.
  button_.SetToggleLooks(toggleOff_, toggleOn_, true, false);
  EXPECT_EQ(Shown(), toggleOff_.toImage().pixel(0, 0));
  button_.setEnabled(false);
  EXPECT_EQ(Shown(), disabled_.toImage().pixel(0, 0));  // disabled wins over toggle and selected
}

TEST_F(PngButtonTest, SettingPicturesClearsHoverAndPressed) {
  Enter();
  button_.setDown(true);
  button_.SetPictures(10, 20, normal_, hover_, pressed_, disabled_, selected_);
  EXPECT_FALSE(button_.IsHovered());
  EXPECT_FALSE(button_.isDown());
  EXPECT_EQ(button_.CurrentLook(), Look::Normal);
}

TEST_F(PngButtonTest, OutlinePercentageIsCappedOnlyInOutlineModeAndReplacesThePicture) {
  button_.SetOutline(QColor(0, 200, 0), 150, false);
  EXPECT_EQ(button_.OutlinePercentage(), 150);
  // 150 is stored as given while outline mode is off and becomes 100 once it is on.
  button_.SetOutline(QColor(0, 200, 0), 150, true);
  EXPECT_EQ(button_.OutlinePercentage(), 100);
  EXPECT_EQ(test::PixelOf(button_, 1, 1), qRgb(0, 200, 0));
  EXPECT_NE(Shown(), normal_.toImage().pixel(0, 0));
}

TEST_F(PngButtonTest, DrawCallbackSaysWhetherTheNormalCanvasWasDrawn) {
  std::vector<bool> calls;
  // The normal canvas also serves as the disabled look, so the callback can be seen to report the
  // canvas drawn and not the state.
  button_.SetPictures(10, 20, normal_, hover_, pressed_, normal_, selected_);
  button_.SetDrawCallback(
      [&calls](PictureButton*, bool drewNormal) { calls.push_back(drewNormal); });
  // Each grab paints the button once and so adds one entry to calls.
  button_.grab();
  button_.SetSelected(true);
  button_.grab();
  button_.setEnabled(false);  // the disabled look is the normal canvas itself
  button_.grab();
  EXPECT_EQ(calls, (std::vector<bool>{true, false, true}));
}

TEST_F(PngButtonTest, ButtonWithoutCanvasesDrawsOnlyItsText) {
  PictureButton bare;
  bare.resize(60, 20);
  bare.setText(QStringLiteral("Wide text"));
  bare.SetTextStyle(true, 9, QStringLiteral("Arial Unicode MS"), QColor(255, 255, 255), Qt::white,
                    Qt::white, Qt::white, Qt::white);
  const QImage image = bare.grab().toImage();
  bool anyWhite = false;
  // Scans the whole middle row, because where the strokes of the letters fall depends on the font
  // found.
  for (int x = 0; x < image.width(); ++x) anyWhite |= qRed(image.pixel(x, 10)) > 200;
  EXPECT_TRUE(anyWhite);
}

TEST_F(PngButtonTest, TooltipEmptyTextChangesNothingAndShowsAfterItsDelay) {
  button_.SetTooltipText(QStringLiteral("Help"), true);
  // The empty text comes with a false flag, and both are ignored: the tooltip stays active.
  button_.SetTooltipText(QString(), false);
  EXPECT_EQ(button_.TooltipText(), QStringLiteral("Help"));
  EXPECT_TRUE(button_.TooltipActive());
  button_.show();
  Enter();
  QElapsedTimer clock;
  clock.start();
  // The tooltip's delay runs only while events are processed. The loop ends as soon as the tip is
  // visible, or 400 ms after the delay.
  while (clock.elapsed() < PictureButton::kTooltipDelayMs + 400 && !QToolTip::isVisible()) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Help"));
  // The tooltip belongs to the whole application, so it is taken down before other tests run.
  QToolTip::hideText();
  button_.SetTooltipText(QStringLiteral("Help"), false);
  EXPECT_FALSE(button_.TooltipActive());
}

}  // namespace
}  // namespace vardex::skin
