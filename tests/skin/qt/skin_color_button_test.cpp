/*
 * Clicks a palette swatch and samples painted pixels to check how CSkinColorBtn picks and shows a
 * colour. The choice is read back twice, from the signal and from the button itself. The drawing
 * checks depend on the size the fixture gives the button.
 */
#include "skin/qt/skin_color_button.h"

#include "qt_test_support.h"

#include <QGridLayout>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vardex::skin {
namespace {

class SkinColorBtnTest : public test::QtTest {
protected:
    // The sampled points rely on this size: x 10 falls in the colour area, x 60 on the drop-down
    // face.
    SkinColorBtnTest() { button.resize(80, 24); }
    CSkinColorBtn button;
};

TEST_F(SkinColorBtnTest, PaletteHasTenColumnsAndAPickedSwatchBecomesTheColour) {
    QColor chosen;
    QObject::connect(&button, &CSkinColorBtn::colourChosen, [&chosen](const QColor& c) { chosen = c; });
    QFrame* popup = button.showPalette();
    auto* grid = popup->findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnCount(), CSkinColorBtn::kPaletteColumns);
    EXPECT_NE(popup->findChild<QWidget*>(QStringLiteral("other")), nullptr);
    auto* swatch = popup->findChild<QToolButton*>(QStringLiteral("swatch12"));
    ASSERT_NE(swatch, nullptr);
    swatch->click();
    EXPECT_EQ(chosen, CSkinColorBtn::paletteColours().at(12));
    EXPECT_EQ(button.colour(), chosen);
}

TEST_F(SkinColorBtnTest, DrawsTheColourOrTheAutomaticColourAndNoFillWhenDisabled) {
    button.setAutomaticColour(QColor(0, 0, 255));
    EXPECT_EQ(test::pixelOf(button, 10, 12), qRgb(0, 0, 255));  // "none" shows the automatic colour
    button.setColour(QColor(255, 0, 0));
    EXPECT_EQ(test::pixelOf(button, 10, 12), qRgb(255, 0, 0));
    EXPECT_EQ(test::pixelOf(button, 60, 6), qRgb(148, 146, 139));  // the drop-down face
    button.setEnabled(false);
    // Only rules out the red fill; the exact disabled look stays open.
    EXPECT_NE(test::pixelOf(button, 10, 12), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace vardex::skin
