/*
 * Draws the skin's controls onto a QPainter supplied by the caller and writes finished images as
 * JPEG or BMP. A painter takes a rectangle and, where the look varies, a Face, then layers from
 * back to front: glow, filled shape, highlight, icon or text. Key caps and plates share one
 * palette lookup, and rounded shapes go through one fill helper. The painter is the shared state:
 * pen, brush and font are left changed after a call, so code that draws next must set its own.
 */
#include "art_kit.h"

#include "skin/qt/skin_fonts.h"

#include <QFontMetricsF>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace vardex::skingen {
namespace {

// The gradient is fixed to the coordinates of `r`, so the brush suits that rectangle; on a shape
// elsewhere it would show mostly one end colour.
QLinearGradient Vertical(const QRectF& r, const QColor& top, const QColor& bottom) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  return g;
}

// An invalid `border` means no outline, which is how the key's dish is drawn.
void RoundedFill(QPainter& p, const QRectF& r, qreal radius, const QBrush& brush,
                 const QColor& border) {
  p.setPen(border.isValid() ? QPen(border, 1) : QPen(Qt::NoPen));
  p.setBrush(brush);
  // The half-pixel inset centres the 1-pixel pen on pixel centres: a rectangle from 0 to 40 is
  // outlined at 0.5 and 39.5, filling columns 0 and 39 instead of smearing over two.
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// Gives the starting size by length, which FittingPixels may then reduce. Two or three characters
// get 10 on a cap wider than 30 and 9 on a narrower one.
int LegendPixels(const QString& legend, qreal width) {
  if (legend.size() <= 1) return 13;
  if (legend.size() <= 3 && width > 30) return 10;
  return 9;
}

// The largest size up to `pixels` at which the legend, in bold (the lit look, the widest), stays
// inside the key's dish: the caption keeps one size in every look and never crosses the bevel.
int FittingPixels(const QString& legend, int pixels, qreal width) {
  // The search stops here whatever the width, and a starting size of 7 or less comes back
  // unchanged.
  constexpr int kSmallest = 7;
  // Total slack, so a centred legend keeps about 1 pixel each side: a dish 30 wide accepts an
  // advance of up to 28.
  constexpr qreal kMargin = 2;
  while (pixels > kSmallest &&
         QFontMetricsF(ArtFont(pixels, true)).horizontalAdvance(legend) > width - kMargin) {
    --pixels;
  }
  return pixels;
}

// ColoursOfCap fills this by position, so reordering the fields would silently swap colours. The
// body pair shades the cap, the face pair the dish on it, each from top to bottom.
struct CapColours {
  QColor body1, body2, face1, face2, border, legend;
};

CapColours ColoursOfCap(Face face) {
  switch (face) {
    case Face::Hover:
      return {{0x46, 0x4c, 0x56}, {0x33, 0x38, 0x40}, {0x55, 0x5c, 0x67},
              {0x44, 0x4a, 0x54}, {0x6f, 0xd8, 0xe6}, {0xff, 0xff, 0xff}};
    case Face::Pressed:
      return {{0x22, 0x25, 0x2a}, {0x1b, 0x1d, 0x21}, {0x2b, 0x2f, 0x35},
              {0x30, 0x34, 0x3a}, {0xff, 0x9b, 0x04}, {0xff, 0xc4, 0x6b}};
    case Face::Lit:
      return {{0x0f, 0x9b, 0xad}, {0x0a, 0x6b, 0x78}, {0x5c, 0xf0, 0xff},
              {0x1f, 0xc9, 0xdd}, {0xb8, 0xfa, 0xff}, {0x05, 0x1c, 0x22}};
    case Face::Disabled:
      return {{0x2a, 0x2d, 0x32}, {0x24, 0x27, 0x2b}, {0x2e, 0x31, 0x36},
              {0x2a, 0x2d, 0x31}, {0x1a, 0x1c, 0x1f}, {0x5a, 0x60, 0x68}};
    case Face::MarkOn:
      return {{0x3a, 0x2a, 0x47}, {0x2a, 0x1e, 0x33}, {0x6a, 0x3f, 0x86},
              {0x4e, 0x2d, 0x63}, {0xe0, 0x9c, 0xff}, {0xff, 0xff, 0xff}};
    // MarkOff takes the Normal colours below the switch; what tells it apart on a key is the
    // hollow dot from PaintMarkDot.
    case Face::MarkOff:
    case Face::Normal: break;
  }
  return {{0x3a, 0x3f, 0x47}, {0x2a, 0x2e, 0x35}, {0x46, 0x4c, 0x56},
          {0x37, 0x3c, 0x44}, {0x12, 0x14, 0x17}, colours::kLegend};
}

// The colour holds alpha 150 out to 0.4 of the radius, then fades to nothing. In a 40 by 40 cell
// the radius is 30, so the fade starts 12 from the centre and is still near alpha 83 at the middle
// of each side. Call it before the body is painted, or it tints the control.
void PaintGlow(QPainter& p, const QRectF& cell, const QColor& colour) {
  QRadialGradient glow(cell.center(), std::max(cell.width(), cell.height()) * 0.75);
  QColor inner = colour;
  inner.setAlpha(150);
  QColor outer = colour;
  outer.setAlpha(0);
  glow.setColorAt(0.4, inner);
  glow.setColorAt(1.0, outer);
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawRoundedRect(cell, 5, 5);
}

void PaintMarkDot(QPainter& p, const QRectF& cap, bool on) {
  // Leaves 4 pixels between the dot and the cap's right and bottom edges.
  const QRectF dot(cap.right() - 10, cap.bottom() - 10, 6, 6);
  p.setBrush(on ? QBrush(QColor(0xf6, 0xd3, 0xff)) : QBrush(Qt::NoBrush));
  p.setPen(QPen(on ? QColor(0xff, 0xff, 0xff) : colours::kMuted, 1.2));
  p.drawEllipse(dot);
}

}  // namespace

// The size is in pixels, not points, so text does not grow with the device's resolution. Without
// hinting, glyph outlines are not snapped to the pixel grid.
QFont ArtFont(int pixelSize, bool bold) {
  QFont font(skin::EnsureSkinFonts());
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

void PaintWindowBackdrop(QPainter& p, const QPainterPath& outline, QRectF bounds) {
  // The whole rectangle is filled first so that the corners cut off by the outline end up in the
  // outside colour.
  p.fillRect(bounds, colours::kOutside);
  p.setPen(QPen(colours::kEdge, 2));
  p.setBrush(Vertical(bounds, colours::kWindowTop, colours::kWindowBottom));
  p.drawPath(outline);
  // A fine diagonal texture, clipped to the window.
  p.save();
  // The clip keeps the texture off those corners; the save and restore around it stop the clip
  // from affecting later drawing.
  p.setClipPath(outline);
  p.setPen(QPen(QColor(255, 255, 255, 6), 1));
  // Starting one height to the left lets the slanted lines cover the top-left corner too: the
  // first one, at x = -height, ends exactly there. The sweep counts from 0, so `bounds` is
  // expected to start at left 0.
  for (qreal x = -bounds.height(); x < bounds.width(); x += 6) {
    p.drawLine(QPointF(x, bounds.bottom()), QPointF(x + bounds.height(), bounds.top()));
  }
  p.restore();
}

void PaintPanel(QPainter& p, const QRectF& r, qreal radius) {
  RoundedFill(p, r, radius, Vertical(r, QColor(0x1a, 0x1d, 0x22), colours::kDeck), colours::kEdge);
  p.setPen(QPen(QColor(255, 255, 255, 18), 1));
  // A highlight on the second pixel row, just under the border, shortened by the radius at both
  // ends to stay clear of the round corners.
  p.drawLine(QPointF(r.left() + radius, r.top() + 1.5), QPointF(r.right() - radius, r.top() + 1.5));
}

void PaintWell(QPainter& p, const QRectF& r) {
  // Growing by 2 leaves a rim visible around a control placed exactly on `r`.
  RoundedFill(p, r.adjusted(-2, -2, 2, 2), 4, QColor(0x0b, 0x0c, 0x0e), QColor(0x30, 0x35, 0x3d));
}

void PaintKeyCap(QPainter& p, const QRectF& cell, const QString& legend, const QString& top,
                 Face face) {
  const QRectF cap = cell.adjusted(2, 2, -2, -2);
  const CapColours c = ColoursOfCap(face);
  if (face == Face::Lit) PaintGlow(p, cell.adjusted(-1, -1, 1, 1), colours::kAccent);
  RoundedFill(p, cap, 4, Vertical(cap, c.body1, c.body2), c.border);
  const qreal sink = face == Face::Pressed ? 1.5 : 0;
  // The deeper bottom margin gives the cap a front lip. Pressing moves both edges by 1.5, so the
  // dish keeps its size: in a 40 by 40 cell it spans y 4 to 33, or 5.5 to 34.5 when pressed.
  const QRectF dish = cap.adjusted(3, 2 + sink, -3, -5 + sink);
  RoundedFill(p, dish, 3, Vertical(dish, c.face1, c.face2), QColor());
  p.setPen(c.legend);
  if (face == Face::MarkOff || face == Face::MarkOn) PaintMarkDot(p, cap, face == Face::MarkOn);
  // PaintMarkDot leaves its own pen behind, so the legend colour is set after it.
  p.setPen(c.legend);
  const bool bold = face == Face::Lit;
  if (top.isEmpty()) {
    p.setFont(
        ArtFont(FittingPixels(legend, LegendPixels(legend, cap.width()), dish.width()), bold));
    p.drawText(dish, Qt::AlignCenter, legend);
    return;
  }
  p.setFont(ArtFont(9));
  p.drawText(dish.adjusted(0, 1, 0, -dish.height() / 2), Qt::AlignCenter, top);
  p.setFont(ArtFont(FittingPixels(legend, 11, dish.width()), bold));
  // The two text areas overlap slightly: in a dish 29 high the upper one covers 1 to 14.5 and this
  // one starts at 12.5.
  p.drawText(dish.adjusted(0, dish.height() / 2 - 2, 0, 0), Qt::AlignCenter, legend);
}

void PaintPlate(QPainter& p, const QRectF& r, Icon icon, const QString& caption, Face face,
                qreal radius) {
  const CapColours c = ColoursOfCap(face == Face::Normal ? Face::Normal : face);
  QColor border = face == Face::Normal ? QColor(0x4a, 0x50, 0x5a) : c.border;
  if (face == Face::Lit) PaintGlow(p, r.adjusted(-2, -2, 2, 2), colours::kAccent);
  // A plate has no separate dish, so one gradient runs from the dish's top colour to the cap's
  // bottom colour.
  RoundedFill(p, r, radius, Vertical(r, c.face1, c.body2), border);
  p.setPen(QPen(QColor(255, 255, 255, face == Face::Pressed ? 8 : 28), 1));
  p.drawLine(QPointF(r.left() + radius, r.top() + 1.5), QPointF(r.right() - radius, r.top() + 1.5));
  const QPointF shift(0, face == Face::Pressed ? 1 : 0);
  const QColor ink = face == Face::Lit ? c.legend : (face == Face::Disabled ? c.legend : c.legend);
  if (icon != Icon::None) {
    // Keeps 5 pixels above and below up to a limit of 18: a plate 26 high gets a 16-pixel icon,
    // one 28 or higher gets 18.
    const qreal side = std::min(r.height() - 10, 18.0);
    QRectF box(0, 0, side, side);
    box.moveCenter(caption.isEmpty() ? r.center() + shift
                                     : QPointF(r.left() + 8 + side / 2, r.center().y()) + shift);
    PaintIcon(p, box, icon, ink);
  }
  if (!caption.isEmpty()) {
    p.setPen(ink);
    p.setFont(ArtFont(11, true));
    // The caption is centred in what remains right of the icon. At height 32 it starts 28 in,
    // while the icon ends at 26.
    const QRectF text = icon == Icon::None ? r : r.adjusted(r.height() - 4, 0, 0, 0);
    p.drawText(text.translated(shift), Qt::AlignCenter, caption);
  }
}

// Faces other than Hover and Pressed get no background and a dimmer icon, so Lit and Disabled look
// like Normal here.
void PaintTitleButton(QPainter& p, const QRectF& r, Icon icon, Face face) {
  QColor ink = colours::kLegend;
  if (face == Face::Hover || face == Face::Pressed) {
    const bool close = icon == Icon::Close;
    QColor fill = close ? QColor(0xc4, 0x2b, 0x2b) : QColor(0x3b, 0x41, 0x4a);
    if (face == Face::Pressed) fill = fill.darker(140);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, 5, 5);
  } else {
    ink = QColor(0xb9, 0xc0, 0xca);
  }
  QRectF box(0, 0, 12, 12);
  box.moveCenter(r.center() + QPointF(0, face == Face::Pressed ? 1 : 0));
  PaintIcon(p, box, icon, ink);
}

void PaintTab(QPainter& p, const QRectF& r, Face face) {
  // Pressed stands for the page being shown, not for a mouse press.
  const bool active = face == Face::Pressed;
  QColor top = QColor(0x33, 0x38, 0x40);
  QColor bottom = QColor(0x25, 0x29, 0x2f);
  if (face == Face::Hover) top = QColor(0x40, 0x46, 0x50);
  if (active) top = QColor(0x2a, 0x2f, 0x36), bottom = QColor(0x1a, 0x1d, 0x22);
  if (face == Face::Disabled) top = bottom = QColor(0x22, 0x24, 0x28);
  QPainterPath path;
  path.moveTo(r.bottomLeft());
  path.lineTo(r.left() + 6, r.top());
  path.lineTo(r.right() - 6, r.top());
  path.lineTo(r.bottomRight());
  path.closeSubpath();
  p.setPen(QPen(face == Face::Hover ? colours::kAccent : colours::kEdge, 1));
  p.setBrush(Vertical(r, top, bottom));
  p.drawPath(path);
  if (active || face == Face::Hover) {
    p.setPen(QPen(active ? colours::kPressed : colours::kAccent, 3));
    p.drawLine(QPointF(r.left() + 10, r.bottom() - 2), QPointF(r.right() - 10, r.bottom() - 2));
  }
}

void PaintIndicator(QPainter& p, const QRectF& r, const QString& glyph, Face face) {
  const bool on = face == Face::Lit;
  RoundedFill(p, r, r.height() / 2, QColor(0x13, 0x15, 0x18), colours::kEdge);
  // Leaves 4 pixels around the lamp: an indicator 24 high has a 16-pixel lamp, and its glyph area
  // starts at 22.
  const qreal d = r.height() - 8;
  const QRectF lamp(r.left() + 4, r.top() + 4, d, d);
  if (on) PaintGlow(p, lamp.adjusted(-5, -5, 5, 5), QColor(0x5c, 0xff, 0x9d));
  p.setPen(QPen(on ? QColor(0xc8, 0xff, 0xdc) : QColor(0x3a, 0x3e, 0x44), 1));
  p.setBrush(on ? QColor(0x4c, 0xf5, 0x8c) : QColor(0x24, 0x28, 0x2c));
  p.drawEllipse(lamp);
  p.setPen(on ? colours::kLegend : colours::kMuted);
  p.setFont(ArtFont(10, on));
  p.drawText(r.adjusted(d + 6, 0, -4, 0), Qt::AlignCenter, glyph);
}

void PaintLogo(QPainter& p, const QRectF& r, Face face) {
  const QColor strong = face == Face::Hover     ? QColor(0xff, 0xff, 0xff)
                        : face == Face::Pressed ? colours::kAccent
                                                : colours::kLegend;
  QPainterPath mark;  // a stylised V in a hexagon
  const QRectF m(r.left(), r.top() + 2, r.height() - 4, r.height() - 4);
  mark.moveTo(m.left(), m.top());
  mark.lineTo(m.center().x(), m.bottom());
  mark.lineTo(m.right(), m.top());
  mark.lineTo(m.right() - m.width() * 0.28, m.top());
  mark.lineTo(m.center().x(), m.bottom() - m.height() * 0.45);
  mark.lineTo(m.left() + m.width() * 0.28, m.top());
  mark.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(face == Face::Pressed ? colours::kPressed : colours::kAccent);
  p.drawPath(mark);
  p.setPen(strong);
  p.setFont(ArtFont(17, true));
  const QRectF text = r.adjusted(m.width() + 8, 0, 0, 0);
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VARDEX"));
  p.setPen(face == Face::Hover ? colours::kAccent : colours::kMuted);
  p.setFont(ArtFont(13));
  // The offset of 84 is fixed, not measured, so it must be revised if the first word or its font
  // size changes.
  p.drawText(text.adjusted(84, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("TOLMAR"));
}

bool WriteJpeg(const QImage& image, const QString& path) {
  QImageWriter writer(path, "jpeg");
  writer.setQuality(92);
  writer.setOptimizedWrite(true);
  writer.setProgressiveScanWrite(false);
  // JPEG stores no alpha, so the image is turned into plain RGB before writing. The result is
  // false when the file cannot be written.
  return writer.write(image.convertToFormat(QImage::Format_RGB32));
}

bool WriteBmp(const QImage& image, const QString& path) {
  QImageWriter writer(path, "bmp");
  return writer.write(image);
}

}  // namespace vardex::skingen
