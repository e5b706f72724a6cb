/*
 * Draws a two-part colour button and runs the palette it opens. A click goes to ShowPalette, whose
 * swatches and "other" button end in Pick, and Pick stores the colour before it emits
 * ColourChosen. SetColour and SetAutomaticColour store and repaint without a signal, so a caller
 * can load a value without being told of it as a choice. Painting falls back to the automatic
 * colour while the stored one is invalid.
 */
#include "skin/qt/colour_swatch_button.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vardex::skin {
namespace {

constexpr QRgb kDropFace = qRgb(148, 146, 139);
constexpr int kSwatchSize = 16;

QList<QColor> BuildPalette() {
  // Four rows of ten: greys, full hues, light tints, dark shades.
  static constexpr QRgb kRows[4][10] = {
      {0x000000, 0x202020, 0x404040, 0x606060, 0x808080, 0xA0A0A0, 0xC0C0C0, 0xD8D8D8, 0xECECEC,
       0xFFFFFF},
      {0xFF0000, 0xFF8000, 0xFFFF00, 0x80FF00, 0x00FF00, 0x00FF80, 0x00FFFF, 0x0080FF, 0x0000FF,
       0xFF00FF},
      {0xFF8080, 0xFFC080, 0xFFFF80, 0xC0FF80, 0x80FF80, 0x80FFC0, 0x80FFFF, 0x80C0FF, 0x8080FF,
       0xFF80FF},
      {0x800000, 0x804000, 0x808000, 0x408000, 0x008000, 0x008040, 0x008080, 0x004080, 0x000080,
       0x800080},
  };
  QList<QColor> colours;
  for (const auto& row : kRows) {
    // The table holds no alpha; fromRgb ignores that byte and makes the colours opaque.
    for (QRgb rgb : row) colours.append(QColor::fromRgb(rgb));
  }
  return colours;
}

}  // namespace

ColourSwatchButton::ColourSwatchButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QAbstractButton::clicked, this, [this] { ShowPalette(); });
}

void ColourSwatchButton::SetColour(const QColor& colour) {
  colour_ = colour;
  update();
}

void ColourSwatchButton::SetAutomaticColour(const QColor& colour) {
  automatic_ = colour;
  update();
}

const QList<QColor>& ColourSwatchButton::PaletteColours() {
  // Built on the first call and then shared by the buttons, so the returned reference stays valid
  // while the popups use it.
  static const QList<QColor> kColours = BuildPalette();
  return kColours;
}

QFrame* ColourSwatchButton::ShowPalette() {
  auto* popup = new QFrame(this, Qt::Popup);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  popup->setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(popup);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  const QList<QColor>& colours = PaletteColours();
  for (int i = 0; i < colours.size(); ++i) {
    auto* swatch = new QToolButton(popup);
    swatch->setObjectName(QStringLiteral("swatch%1").arg(i));
    swatch->setFixedSize(kSwatchSize, kSwatchSize);
    swatch->setStyleSheet(
        QStringLiteral("background:%1;border:1px solid #505050;").arg(colours[i].name()));
    const QColor colour = colours[i];
    connect(swatch, &QToolButton::clicked, popup, [this, popup, colour] {
      // Closing only schedules the popup's deletion, so this lambda and its colour are still there
      // when Pick runs.
      popup->close();
      Pick(colour);
    });
    // Index 23 lands in row 2, column 3, the fourth light tint.
    grid->addWidget(swatch, i / kPaletteColumns, i % kPaletteColumns);
  }
  layout->addLayout(grid);
  auto* other = new QPushButton(otherText_, popup);
  other->setObjectName(QStringLiteral("other"));
  connect(other, &QPushButton::clicked, popup, [this, popup] {
    popup->close();
    const QColor chosen = QColorDialog::getColor(colour_.isValid() ? colour_ : automatic_, this);
    // A cancelled dialog returns an invalid colour, which leaves the button as it was and emits
    // nothing.
    if (chosen.isValid()) Pick(chosen);
  });
  layout->addWidget(other);
  popup->move(mapToGlobal(QPoint(0, height())));
  popup->show();
  return popup;
}

void ColourSwatchButton::Pick(const QColor& colour) {
  SetColour(colour);
  emit ColourChosen(colour);
  update();
}

void ColourSwatchButton::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QRect item = rect();
  const int middleX = item.center().x();
  const int middleY = item.center().y();
  // Colour face: the item enlarged by one pixel, half as wide plus 5, in a sunken frame.
  QRect face = item.adjusted(-1, -1, 1, 1);
  // For an item 40 pixels wide the face is 42 / 2 + 5 = 26 wide and covers x -1 to 24. The
  // drop-down part starts at 19 + 3 = 22 and is painted later, so it covers the face's right edge.
  face.setWidth(face.width() / 2 + 5);
  const QColor shadow = palette().color(QPalette::Dark);
  painter.setPen(shadow);
  painter.drawRect(face.adjusted(0, 0, -1, -1));
  if (isEnabled())
    painter.fillRect(face.adjusted(1, 1, -1, -1), colour_.isValid() ? colour_ : automatic_);
  // Drop-down part: grey face in an outline, one pixel taller at top and bottom.
  const QRect drop(QPoint(middleX + 3, item.top() - 1), QPoint(item.right(), item.bottom() + 1));
  painter.setPen(hover_ ? palette().color(QPalette::Highlight) : shadow);
  painter.setBrush(QColor::fromRgb(kDropFace));
  painter.drawRect(drop.adjusted(0, 0, -1, -1));
  const int right = item.right() + 1;
  const QPolygon mark({QPoint(right - 11, middleY - 2), QPoint(right - 5, middleY - 2),
                       QPoint(right - 8, middleY + 1)});
  painter.setPen(Qt::black);
  painter.setBrush(Qt::black);
  painter.drawPolygon(mark);
  if (hasFocus()) {
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // The two adjustments add up to 0, 0, -1, -1, so the dotted line runs along the button's
    // outermost pixels.
    painter.drawRect(item.adjusted(3, 3, -4, -4).adjusted(-3, -3, 3, 3));
  }
}

void ColourSwatchButton::enterEvent(QEnterEvent* event) {
  hover_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void ColourSwatchButton::leaveEvent(QEvent* event) {
  hover_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

// Losing focus ends a press in progress: the mouse grab is given up and the button comes up
// without a click, and repaint shows that at once instead of queueing it.
void ColourSwatchButton::focusOutEvent(QFocusEvent* event) {
  if (QWidget* grabber = mouseGrabber(); grabber == this) releaseMouse();
  hover_ = false;
  setDown(false);
  repaint();
  QAbstractButton::focusOutEvent(event);
}

}  // namespace vardex::skin
