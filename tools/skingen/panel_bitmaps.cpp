// The lighting panel's bitmaps: switches, direction and option buttons, busy frames, slider
// levels and colour swatches.
#include "skingen.h"

#include "skin/core/skin_catalogue.h"

#include <QConicalGradient>

namespace vardex::skingen {
namespace {

// Shows around every rounded shape in these bitmaps, as they have no alpha channel to let the
// panel through.
const QColor kPanelBack(0x14, 0x16, 0x1a);

// The fill is needed, since a new QImage holds uninitialised pixels.
QImage Canvas(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kPanelBack);
  return image;
}

// The rainbow shows only while the switch is on, so both off pictures, dengup.bmp and sjsup.bmp,
// look the same.
QImage SwitchPicture(bool on, bool rainbow) {
  QImage image = Canvas(50, 24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track(2, 3, 46, 18);
  QBrush fill = on ? QBrush(colours::kAccentDeep) : QBrush(QColor(0x2a, 0x2d, 0x33));
  if (on && rainbow) {
    QLinearGradient g(track.topLeft(), track.topRight());
    const QColor hues[] = {Qt::red,  QColor(255, 160, 0), Qt::yellow, Qt::green, Qt::cyan,
                           Qt::blue, Qt::magenta};
    // Seven hues sit at 0, 1/6 and so on up to 1. The loop bound and the divisor must follow the
    // length of the list.
    for (int i = 0; i < 7; ++i) g.setColorAt(i / 6.0, hues[i]);
    fill = g;
  }
  p.setPen(QPen(on ? colours::kAccent : colours::kEdge, 1));
  p.setBrush(fill);
  p.drawRoundedRect(track, 9, 9);
  // The knob spans x 3 to 19 when off and 31 to 47 when on, one pixel inside the track's ends at 2
  // and 48.
  const QRectF knob(on ? 31 : 3, 4, 16, 16);
  p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1));
  p.setBrush(on ? QColor(0xff, 0xff, 0xff) : QColor(0x8a, 0x90, 0x99));
  p.drawEllipse(knob);
  return image;
}

// Paints the plate first and then calls the glyph with a 14 by 14 box in its middle. The glyph is
// given a dark colour on the lit plate and the light legend colour otherwise.
QImage ButtonPicture(bool selected,
                     const std::function<void(QPainter&, const QRectF&, const QColor&)>& glyph) {
  QImage image = Canvas(28, 24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  PaintPlate(p, QRectF(1, 1, 26, 22), Icon::None, QString(), selected ? Face::Lit : Face::Normal,
             4);
  glyph(p, QRectF(7, 5, 14, 14), selected ? QColor(0x05, 0x1c, 0x22) : colours::kLegend);
  return image;
}

std::function<void(QPainter&, const QRectF&, const QColor&)> IconGlyph(Icon icon) {
  return [icon](QPainter& p, const QRectF& r, const QColor& c) { PaintIcon(p, r, icon, c); };
}

// The triangle points right at 0 degrees. Positive angles turn clockwise because y grows
// downwards, so 90 points down, 180 left and -90 up. The painter is saved and restored so the turn
// does not leak into later drawing.
std::function<void(QPainter&, const QRectF&, const QColor&)> ArrowGlyph(int degrees) {
  return [degrees](QPainter& p, const QRectF& r, const QColor& c) {
    p.save();
    p.translate(r.center());
    p.rotate(degrees);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({QPointF(-5, -6), QPointF(6, 0), QPointF(-5, 6)}));
    p.restore();
  };
}

// Four diagonal arrows: pointing at the centre (gather) or away from it (spread).
std::function<void(QPainter&, const QRectF&, const QColor&)> DotsGlyph(bool inward) {
  return [inward](QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(QPen(c, 1.4, Qt::SolidLine, Qt::RoundCap));
    const QPointF m = r.center();
    for (int i = 0; i < 4; ++i) {
      // The low bit of i picks left or right and the high bit top or bottom, which gives the four
      // corners once each.
      const qreal sx = i % 2 ? 1 : -1;
      const qreal sy = i / 2 ? 1 : -1;
      const QPointF outer = m + QPointF(sx * 7, sy * 7);
      const QPointF inner = m + QPointF(sx * 2.5, sy * 2.5);
      p.drawLine(outer, inner);
      // The head sits at the end the arrow points to, its two barbs along the axes.
      const QPointF tip = inward ? inner : outer;
      // The barbs run back along the shaft's side of the tip. For the bottom right arrow pointing
      // inwards, the tip is at 2.5, 2.5 from the centre and the barbs end at 5.5, 2.5 and 2.5,
      // 5.5; pointing outwards, they go from 7 back to 4.
      const qreal back = inward ? 3 : -3;
      p.drawLine(tip, tip + QPointF(sx * back, 0));
      p.drawLine(tip, tip + QPointF(0, sy * back));
    }
  };
}

// A chip that is not chosen is darkened by a factor of 1.7, so a brightness of 255 falls to 150.
// The chosen one keeps its full colour and gets a thick white edge and a tick.
QImage ChipPicture(const QColor& colour, bool chosen) {
  QImage image = Canvas(28, 24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(chosen ? QColor(0xff, 0xff, 0xff) : colours::kEdge, chosen ? 2 : 1));
  p.setBrush(chosen ? colour : colour.darker(170));
  p.drawRoundedRect(QRectF(3, 3, 22, 18), 4, 4);
  if (chosen) PaintIcon(p, QRectF(8, 6, 12, 12), Icon::Check, QColor(0x10, 0x10, 0x10));
  return image;
}

QImage BusyFrame(int frame) {
  QImage image = Canvas(120, 12);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 10; ++i) {
    // Counts how many blocks this one trails the bright one, wrapping at the left end; the + 10
    // keeps the remainder from going negative. In frame 0, block 0 has alpha 255, block 9 has 100,
    // block 8 has 50 and the rest 30.
    const int distance = (frame - i + 10) % 10;
    QColor c = colours::kAccent;
    c.setAlpha(distance == 0 ? 255 : distance < 3 ? 150 - 50 * distance : 30);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(2 + i * 11.8, 2, 9, 8), 2, 2);
  }
  return image;
}

QImage SliderLevel(int level) {
  QImage image = Canvas(200, 22);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track(8, 8, 184, 6);
  p.setPen(QPen(colours::kEdge, 1));
  p.setBrush(QColor(0x0b, 0x0c, 0x0e));
  p.drawRoundedRect(track, 3, 3);
  // Level 0 puts the knob at x 8 and the highest level at 192. With a radius of 7 it stays inside
  // the 200 pixel picture at both ends. The product is floating point, so the division does not
  // truncate.
  const qreal x = track.left() + track.width() * level / (skin::kSliderLevels - 1);
  // The gradient is laid over the whole track rather than the filled part, so a low level shows
  // only its deep end.
  QLinearGradient g(track.topLeft(), track.topRight());
  g.setColorAt(0, colours::kAccentDeep);
  g.setColorAt(1, colours::kAccent);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(QRectF(track.left(), track.top(), x - track.left(), track.height()), 3, 3);
  p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1));
  p.setBrush(QColor(0xf0, 0xf4, 0xf8));
  p.drawEllipse(QPointF(x, 11), 7, 7);
  return image;
}

// The index must be 0 to 7, so the number of swatches may not exceed the eight colours here.
QImage Swatch(int n) {
  static const QColor kColours[8] = {Qt::red,  QColor(255, 128, 0), Qt::yellow, Qt::green, Qt::cyan,
                                     Qt::blue, Qt::magenta,         Qt::white};
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(kColours[n]);
  QPainter p(&image);
  p.setPen(QColor(0x20, 0x20, 0x20));
  // A one pixel outline covers one pixel more than the given size, so 19 reaches the last row and
  // column of the 20 pixel picture.
  p.drawRect(0, 0, 19, 19);
  return image;
}

}  // namespace

// Renders all bitmaps into memory first and then writes them, returning true only when each one
// was written.
bool WritePanelBitmaps(const QDir& out) {
  // The pictures come in pairs, the plain state before the selected one. In names such as "upup"
  // and "updown" the first part is the arrow's direction and the second the state.
  std::vector<std::pair<QString, QImage>> files = {
      {"dengup.bmp", SwitchPicture(false, false)},
      {"dengdown.bmp", SwitchPicture(true, false)},
      {"sjsup.bmp", SwitchPicture(false, true)},
      {"sjsdown.bmp", SwitchPicture(true, true)},
      {"leftup.bmp", ButtonPicture(false, ArrowGlyph(180))},
      {"leftdown.bmp", ButtonPicture(true, ArrowGlyph(180))},
      {"rightup.bmp", ButtonPicture(false, ArrowGlyph(0))},
      {"rightdown.bmp", ButtonPicture(true, ArrowGlyph(0))},
      {"upup.bmp", ButtonPicture(false, ArrowGlyph(-90))},
      {"updown.bmp", ButtonPicture(true, ArrowGlyph(-90))},
      {"downup.bmp", ButtonPicture(false, ArrowGlyph(90))},
      {"downdown.bmp", ButtonPicture(true, ArrowGlyph(90))},
      {"julong.bmp", ButtonPicture(false, DotsGlyph(true))},
      {"julongdown.bmp", ButtonPicture(true, DotsGlyph(true))},
      {"kuosan.bmp", ButtonPicture(false, DotsGlyph(false))},
      {"kuosandown.bmp", ButtonPicture(true, DotsGlyph(false))},
      {"hong.bmp", ChipPicture(QColor(255, 40, 40), false)},
      {"hongok.bmp", ChipPicture(QColor(255, 40, 40), true)},
      {"huang.bmp", ChipPicture(QColor(255, 220, 0), false)},
      {"huangok.bmp", ChipPicture(QColor(255, 220, 0), true)},
      {"lv.bmp", ChipPicture(QColor(40, 230, 80), false)},
      {"lvok.bmp", ChipPicture(QColor(40, 230, 80), true)},
      {"lan.bmp", ChipPicture(QColor(40, 110, 255), false)},
      {"lanok.bmp", ChipPicture(QColor(40, 110, 255), true)},
      {"user1up.bmp", ButtonPicture(false, IconGlyph(Icon::Eraser))},
      {"user1down.bmp", ButtonPicture(true, IconGlyph(Icon::Eraser))},
      {"user2up.bmp", ButtonPicture(false, IconGlyph(Icon::Check))},
      {"user2down.bmp", ButtonPicture(true, IconGlyph(Icon::Check))},
  };
  // Busy frames and swatches are numbered from 1 in their file names but drawn from index 0;
  // slider levels use the same number, from 0, for both.
  for (int i = 1; i <= skin::kBusyFrames; ++i)
    files.push_back({QStringLiteral("jdt%1.bmp").arg(i), BusyFrame(i - 1)});
  for (int i = 0; i < skin::kSliderLevels; ++i)
    files.push_back({QStringLiteral("%1.bmp").arg(i), SliderLevel(i)});
  for (int i = 1; i <= skin::kSwatches; ++i)
    files.push_back({QStringLiteral("Color%1.bmp").arg(i), Swatch(i - 1)});
  bool ok = true;
  // The write comes before "&& ok", so the remaining files are still tried after a failure.
  for (const auto& [name, image] : files) ok = WriteBmp(image, out.filePath(name)) && ok;
  return ok;
}

}  // namespace vardex::skingen
