/*
 * Tests CPngButton from the outside: setters and sent events change its state, a grab paints it,
 * and one pixel of the result tells which canvas was used. The fixture gives every look its own
 * solid colour. States pile up within a test unless SetPictures clears them, and the precedence
 * test relies on that. Outline, draw callback, plain text and tooltip are checked the same way,
 * through what is painted or reported.
 */
#include "skin/qt/png_button.h"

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
        button.resize(30, 20);
        button.SetPictures(10, 20, normal, hover, pressed, disabled, selected);
    }
    // Delivers the enter event by hand, since the tests run without a display and no pointer moves
    // over the button.
    void enter() {
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(&button, &event);
    }
    // Reads a pixel well away from the edges; every call grabs, and so repaints, the button.
    QRgb shown() { return test::pixelOf(button, 15, 10); }

    // Solid canvases make the source position irrelevant, so these tests see only the choice of
    // look.
    QPixmap normal = test::solidCanvas(QColor(10, 0, 0));
    QPixmap hover = test::solidCanvas(QColor(20, 0, 0));
    QPixmap pressed = test::solidCanvas(QColor(30, 0, 0));
    QPixmap disabled = test::solidCanvas(QColor(40, 0, 0));
    QPixmap selected = test::solidCanvas(QColor(50, 0, 0));
    QPixmap toggleOff = test::solidCanvas(QColor(60, 0, 0));
    QPixmap toggleOn = test::solidCanvas(QColor(70, 0, 0));
    CPngButton button;
};

TEST_F(PngButtonTest, CopiesItsLooksFromOnePixelUpAndLeftOfItsSourcePosition) {
    button.SetPictures(10, 20, test::positionCanvas(300, 200), hover, pressed, disabled, selected);
    EXPECT_EQ(test::pixelOf(button, 0, 0), qRgb(9, 19, 7));
    // The copy starts at (10 - 1, 20 - 1) = (9, 19), so button pixel (5, 3) comes from (14, 22).
    // The blue 7 is the same all over the canvas.
    EXPECT_EQ(test::pixelOf(button, 5, 3), qRgb(14, 22, 7));
}

TEST_F(PngButtonTest, ChoosesTheLookByTheFirstStateThatHolds) {
    EXPECT_EQ(shown(), normal.toImage().pixel(0, 0));
    button.SetSelected(true);
    EXPECT_EQ(shown(), selected.toImage().pixel(0, 0));
    // Selected stays set here, which proves that hover outranks it.
    enter();
    EXPECT_EQ(shown(), hover.toImage().pixel(0, 0));
    button.setDown(true);
    EXPECT_EQ(shown(), pressed.toImage().pixel(0, 0));
    button.SetToggleLooks(toggleOff, toggleOn, true, true);
    EXPECT_EQ(button.currentLook(), Look::ToggleOn);  // toggle wins over pressed
    EXPECT_EQ(shown(), toggleOn.toImage().pixel(0, 0));
    // Only the last argument changes, and it picks between the on and the off canvas. Both outrank
    // the pressed state that still holds.
    button.SetToggleLooks(toggleOff, toggleOn, true, false);
    EXPECT_EQ(shown(), toggleOff.toImage().pixel(0, 0));
    button.setEnabled(false);
    EXPECT_EQ(shown(), disabled.toImage().pixel(0, 0));  // disabled wins over toggle and selected
}

TEST_F(PngButtonTest, SettingPicturesClearsHoverAndPressed) {
    enter();
    button.setDown(true);
    // Passing the very same canvases again is enough to reset the state.
    button.SetPictures(10, 20, normal, hover, pressed, disabled, selected);
    EXPECT_FALSE(button.isHovered());
    EXPECT_FALSE(button.isDown());
    EXPECT_EQ(button.currentLook(), Look::Normal);
}

TEST_F(PngButtonTest, OutlinePercentageIsCappedOnlyInOutlineModeAndReplacesThePicture) {
    button.SetOutline(QColor(0, 200, 0), 150, false);
    EXPECT_EQ(button.outlinePercentage(), 150);
    // The same 150 now reads back as 100, because the cap applies only when the last argument
    // turns outline mode on.
    button.SetOutline(QColor(0, 200, 0), 150, true);
    EXPECT_EQ(button.outlinePercentage(), 100);
    // The pixel near the corner has the outline colour, while the check in the middle shows that
    // the normal picture is gone too.
    EXPECT_EQ(test::pixelOf(button, 1, 1), qRgb(0, 200, 0));
    EXPECT_NE(shown(), normal.toImage().pixel(0, 0));
}

TEST_F(PngButtonTest, DrawCallbackSaysWhetherTheNormalCanvasWasDrawn) {
    std::vector<bool> calls;
    // Normal is passed a second time in the disabled place, so a disabled button still reports
    // true.
    button.SetPictures(10, 20, normal, hover, pressed, normal, selected);
    button.SetDrawCallback([&calls](CPngButton*, bool drewNormal) { calls.push_back(drewNormal); });
    button.grab();
    button.SetSelected(true);
    button.grab();
    button.setEnabled(false);  // the disabled look is the normal canvas itself
    button.grab();
    // Normal gives true, selected false, and disabled true again because of the shared canvas.
    EXPECT_EQ(calls, (std::vector<bool>{true, false, true}));
}

TEST_F(PngButtonTest, ButtonWithoutCanvasesDrawsOnlyItsText) {
    CPngButton bare;
    bare.resize(60, 20);
    bare.setText(QStringLiteral("Wide text"));
    bare.SetTextStyle(true, 9, QStringLiteral("Arial Unicode MS"), QColor(255, 255, 255), Qt::white,
                      Qt::white, Qt::white, Qt::white);
    const QImage image = bare.grab().toImage();
    bool anyWhite = false;
    // Any bright pixel in the row will do, as the exact shape and place of the text vary with the
    // font.
    for (int x = 0; x < image.width(); ++x) anyWhite |= qRed(image.pixel(x, 10)) > 200;
    EXPECT_TRUE(anyWhite);
}

TEST_F(PngButtonTest, TooltipEmptyTextChangesNothingAndShowsAfterItsDelay) {
    button.SetTooltipText(QStringLiteral("Help"), true);
    // Neither the text nor the active flag may change here, although the call passes false.
    button.SetTooltipText(QString(), false);
    EXPECT_EQ(button.tooltipText(), QStringLiteral("Help"));
    EXPECT_TRUE(button.tooltipActive());
    button.show();
    enter();
    QElapsedTimer clock;
    clock.start();
    // Events must be processed for the delay to run out. The extra 400 ms allows for a slow
    // machine, and a visible tip ends the wait early.
    while (clock.elapsed() < CPngButton::kTooltipDelayMs + 400 && !QToolTip::isVisible()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Help"));
    // Hides the application-wide tip so that it does not linger into later tests.
    QToolTip::hideText();
    // With a non-empty text the flag does take effect, in contrast to the empty call above.
    button.SetTooltipText(QStringLiteral("Help"), false);
    EXPECT_FALSE(button.tooltipActive());
}

}  // namespace
}  // namespace vardex::skin
