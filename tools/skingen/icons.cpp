// Vector icons of the skin, drawn in a square box.
#include "art_kit.h"

#include <QPainterPath>
#include <QPolygonF>

namespace vardex::skingen {
namespace {

// Turns fractions of the box into painter coordinates, so icons scale with it. In an 18-pixel box
// at 10, 10 the point 0.5, 0.5 is 19, 19. Fractions beyond 1 are allowed, and the Profile icon
// uses one.
QPointF At(const QRectF& r, qreal fx, qreal fy) {
  return {r.left() + r.width() * fx, r.top() + r.height() * fy};
}

void Line(QPainter& p, const QRectF& r, qreal x1, qreal y1, qreal x2, qreal y2) {
  p.drawLine(At(r, x1, y1), At(r, x2, y2));
}

void Chevron(QPainter& p, const QRectF& r, qreal y, bool up) {
  // `y` is the height of the two open ends, and the tip lies 0.22 of the box beyond it: Up passes
  // 0.65 and gets its tip at 0.43.
  const qreal tip = up ? y - 0.22 : y + 0.22;
  p.drawPolyline(QPolygonF({At(r, 0.2, y), At(r, 0.5, tip), At(r, 0.8, y)}));
}

// Draws four bars of rising height, from a quarter of the box to all of it. Those from `count` on
// are kept but faint, so with a count of 2 the two tallest are dimmed.
void Bars(QPainter& p, const QRectF& r, int count, const QColor& colour) {
  for (int i = 0; i < 4; ++i) {
    const qreal h = 0.25 + 0.25 * i;
    QRectF bar(At(r, 0.08 + i * 0.23, 1.0 - h), At(r, 0.24 + i * 0.23, 1.0));
    QColor c = colour;
    if (i >= count) c.setAlpha(60);
    p.fillRect(bar, c);
  }
}

// Relies on the pen and the empty brush set by PaintIcon, which hands over icons it does not
// handle itself. An icon unknown here as well draws nothing.
void PaintArrowIcons(QPainter& p, const QRectF& r, Icon icon) {
  switch (icon) {
    case Icon::ToTop:
      Line(p, r, 0.15, 0.15, 0.85, 0.15);
      Chevron(p, r, 0.55, true);
      Chevron(p, r, 0.85, true);
      break;
    case Icon::Up: Chevron(p, r, 0.65, true); break;
    case Icon::Down: Chevron(p, r, 0.35, false); break;
    case Icon::ToBottom:
      Line(p, r, 0.15, 0.85, 0.85, 0.85);
      Chevron(p, r, 0.15, false);
      Chevron(p, r, 0.45, false);
      break;
    case Icon::Upload:
      Line(p, r, 0.5, 0.1, 0.5, 0.7);
      // The tip comes out at 0.13, close to the top of the shaft at 0.1, so the two read as one
      // arrow.
      Chevron(p, r, 0.35, true);
      p.drawPolyline(
          QPolygonF({At(r, 0.1, 0.65), At(r, 0.1, 0.9), At(r, 0.9, 0.9), At(r, 0.9, 0.65)}));
      break;
    case Icon::Swap:
      Line(p, r, 0.1, 0.3, 0.85, 0.3);
      p.drawPolyline(QPolygonF({At(r, 0.65, 0.1), At(r, 0.88, 0.3), At(r, 0.65, 0.5)}));
      Line(p, r, 0.15, 0.7, 0.9, 0.7);
      p.drawPolyline(QPolygonF({At(r, 0.35, 0.5), At(r, 0.12, 0.7), At(r, 0.35, 0.9)}));
      break;
    default: break;
  }
}

}  // namespace

void PaintIcon(QPainter& p, const QRectF& r, Icon icon, const QColor& colour) {
  // Everything set below is undone by the restore at the end, so callers keep their pen, brush and
  // render hints.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The stroke is a ninth of the box but at least 1.5: an 18-pixel icon gets 2, while a 12-pixel
  // one stays at 1.5.
  QPen pen(colour, std::max(1.5, r.width() / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (icon) {
    case Icon::None: break;
    case Icon::Menu:
      for (qreal y : {0.2, 0.5, 0.8}) Line(p, r, 0.1, y, 0.9, y);
      break;
    case Icon::Minimize: Line(p, r, 0.15, 0.75, 0.85, 0.75); break;
    case Icon::Close:
    case Icon::Cross:
      Line(p, r, 0.18, 0.18, 0.82, 0.82);
      Line(p, r, 0.82, 0.18, 0.18, 0.82);
      break;
    case Icon::Plus:
      Line(p, r, 0.5, 0.12, 0.5, 0.88);
      Line(p, r, 0.12, 0.5, 0.88, 0.5);
      break;
    case Icon::Minus: Line(p, r, 0.12, 0.5, 0.88, 0.5); break;
    case Icon::Check:
      p.drawPolyline(QPolygonF({At(r, 0.12, 0.52), At(r, 0.4, 0.8), At(r, 0.9, 0.2)}));
      break;
    case Icon::Help:
      // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. This one
      // starts at the left and runs 230 degrees clockwise over the top, ending at the lower right.
      p.drawArc(QRectF(At(r, 0.25, 0.05), At(r, 0.75, 0.5)), 180 * 16, -230 * 16);
      Line(p, r, 0.5, 0.5, 0.5, 0.65);
      // With the round cap a point becomes a dot as wide as the stroke.
      p.drawPoint(At(r, 0.5, 0.88));
      break;
    case Icon::Folder:
      p.drawPolygon(QPolygonF({At(r, 0.05, 0.2), At(r, 0.4, 0.2), At(r, 0.5, 0.32),
                               At(r, 0.95, 0.32), At(r, 0.95, 0.85), At(r, 0.05, 0.85)}));
      break;
    case Icon::Disk:
      p.drawRect(QRectF(At(r, 0.1, 0.1), At(r, 0.9, 0.9)));
      p.drawRect(QRectF(At(r, 0.28, 0.1), At(r, 0.72, 0.38)));
      p.drawRect(QRectF(At(r, 0.25, 0.58), At(r, 0.75, 0.9)));
      break;
    case Icon::Keyboard:
      p.drawRoundedRect(QRectF(At(r, 0.02, 0.22), At(r, 0.98, 0.8)), 2, 2);
      for (qreal x : {0.2, 0.4, 0.6, 0.8}) p.drawPoint(At(r, x, 0.42));
      Line(p, r, 0.28, 0.62, 0.72, 0.62);
      break;
    case Icon::Eraser:
      p.drawPolygon(QPolygonF({At(r, 0.1, 0.62), At(r, 0.55, 0.15), At(r, 0.9, 0.5),
                               At(r, 0.5, 0.9), At(r, 0.3, 0.9)}));
      Line(p, r, 0.32, 0.4, 0.68, 0.75);
      break;
    case Icon::Record:
      // Record has a fixed red and ignores `colour`, so it looks the same on any face.
      p.setBrush(QColor(0xff, 0x4d, 0x4d));
      p.setPen(Qt::NoPen);
      p.drawEllipse(QRectF(At(r, 0.2, 0.2), At(r, 0.8, 0.8)));
      break;
    case Icon::Macro:
      p.drawRoundedRect(QRectF(At(r, 0.05, 0.15), At(r, 0.95, 0.85)), 2, 2);
      p.drawPolyline(QPolygonF({At(r, 0.22, 0.7), At(r, 0.22, 0.32), At(r, 0.5, 0.58),
                                At(r, 0.78, 0.32), At(r, 0.78, 0.7)}));
      break;
    case Icon::Gear:
      p.drawEllipse(QRectF(At(r, 0.3, 0.3), At(r, 0.7, 0.7)));
      for (int i = 0; i < 8; ++i) {
        // Each tooth starts again from the unrotated state; without the inner save and restore the
        // moves and turns would add up.
        p.save();
        p.translate(r.center());
        p.rotate(45.0 * i);
        p.drawLine(QPointF(0, -r.height() * 0.28), QPointF(0, -r.height() * 0.45));
        p.restore();
      }
      break;
    case Icon::Globe:
      p.drawEllipse(QRectF(At(r, 0.08, 0.08), At(r, 0.92, 0.92)));
      p.drawEllipse(QRectF(At(r, 0.32, 0.08), At(r, 0.68, 0.92)));
      Line(p, r, 0.08, 0.5, 0.92, 0.5);
      break;
    case Icon::Chat:
      p.drawPolygon(
          QPolygonF({At(r, 0.08, 0.12), At(r, 0.92, 0.12), At(r, 0.92, 0.68), At(r, 0.45, 0.68),
                     At(r, 0.22, 0.9), At(r, 0.25, 0.68), At(r, 0.08, 0.68)}));
      break;
    case Icon::Bird:
      p.drawPolyline(
          QPolygonF({At(r, 0.08, 0.7), At(r, 0.35, 0.8), At(r, 0.7, 0.65), At(r, 0.85, 0.3),
                     At(r, 0.95, 0.22), At(r, 0.8, 0.2), At(r, 0.6, 0.35), At(r, 0.15, 0.25),
                     At(r, 0.3, 0.55), At(r, 0.08, 0.7)}));
      break;
    case Icon::Reset:
      // Starts at 60 degrees and sweeps 280 anticlockwise to 340, leaving an 80-degree gap at the
      // right, with the arrow head near its upper end.
      p.drawArc(QRectF(At(r, 0.12, 0.12), At(r, 0.88, 0.88)), 60 * 16, 280 * 16);
      p.drawPolyline(QPolygonF({At(r, 0.62, 0.04), At(r, 0.72, 0.2), At(r, 0.55, 0.3)}));
      break;
    case Icon::Profile:
      p.drawEllipse(QRectF(At(r, 0.32, 0.08), At(r, 0.68, 0.44)));
      // The ellipse reaches below the box, to 1.2, but only its upper half is drawn. That half
      // ends at the ellipse's centre, 0.86, so the shoulders stay inside.
      p.drawArc(QRectF(At(r, 0.12, 0.52), At(r, 0.88, 1.2)), 0, 180 * 16);
      break;
    case Icon::Media:
      p.drawPolygon(QPolygonF({At(r, 0.08, 0.35), At(r, 0.28, 0.35), At(r, 0.5, 0.12),
                               At(r, 0.5, 0.88), At(r, 0.28, 0.65), At(r, 0.08, 0.65)}));
      // Both sound waves run from -60 to 60 degrees, so they open around the right-hand side of
      // the speaker.
      p.drawArc(QRectF(At(r, 0.45, 0.3), At(r, 0.75, 0.7)), -60 * 16, 120 * 16);
      p.drawArc(QRectF(At(r, 0.45, 0.12), At(r, 0.95, 0.88)), -60 * 16, 120 * 16);
      break;
    // The bars are filled rectangles, so they take `colour` directly and not the pen.
    case Icon::Bars1: Bars(p, r, 1, colour); break;
    case Icon::Bars2: Bars(p, r, 2, colour); break;
    case Icon::Bars3: Bars(p, r, 3, colour); break;
    case Icon::Bars4: Bars(p, r, 4, colour); break;
    default: PaintArrowIcons(p, r, icon); break;
  }
  p.restore();
}

}  // namespace vardex::skingen
