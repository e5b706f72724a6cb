/*
 * Checks that a swatch clicked in the palette popup reaches both the ColourChosen signal and
 * Colour(), and that the painted button shows the set colour, or the automatic one while none is
 * set, and drops the fill when disabled.
 */
#include "skin/qt/colour_swatch_button.h"

#include "qt_test_support.h"

#include <QGridLayout>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vardex::skin {
namespace {

class SkinColorBtnTest : public test::QtTest {
 protected:
  // The fixed size keeps the sample points meaningful: (10, 12) falls in the colour area and (60,
  // 6) on the drop-down face.
  SkinColorBtnTest() { button_.resize(80, 24); }
  ColourSwatchButton button_;
};

TEST_F(SkinColorBtnTest, PaletteHasTenColumnsAndAPickedSwatchBecomesTheColour) {
  QColor chosen;
  QObject::connect(&button_, &ColourSwatchButton::ColourChosen,
                   [&chosen](const QColor& c) { chosen = c; });
  QFrame* popup = button_.ShowPalette();
  auto* grid = popup->findChild<QGridLayout*>();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->columnCount(), ColourSwatchButton::kPaletteColumns);
  EXPECT_NE(popup->findChild<QWidget*>(QStringLiteral("other")), nullptr);
  // The number in the object name is the index into PaletteColours, so swatch12 must give entry
  // 12.
  auto* swatch = popup->findChild<QToolButton*>(QStringLiteral("swatch12"));
  ASSERT_NE(swatch, nullptr);
  swatch->click();
  EXPECT_EQ(chosen, ColourSwatchButton::PaletteColours().at(12));
  EXPECT_EQ(button_.Colour(), chosen);
}

TEST_F(SkinColorBtnTest, DrawsTheColourOrTheAutomaticColourAndNoFillWhenDisabled) {
  button_.SetAutomaticColour(QColor(0, 0, 255));
  EXPECT_EQ(test::PixelOf(button_, 10, 12), qRgb(0, 0, 255));  // "none" shows the automatic colour
  button_.SetColour(QColor(255, 0, 0));
  EXPECT_EQ(test::PixelOf(button_, 10, 12), qRgb(255, 0, 0));
  EXPECT_EQ(test::PixelOf(button_, 60, 6), qRgb(148, 146, 139));  // the drop-down face
  button_.setEnabled(false);
  EXPECT_NE(test::PixelOf(button_, 10, 12), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace vardex::skin
