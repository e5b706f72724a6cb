/*
 * Turns one WindowArt description into pictures and INI text. State pictures and the background
 * share one drawing path: a filled blank, then the backdrop, then the elements in list order, so a
 * later element covers an earlier one. The mask uses the outline alone, and the INI text takes the
 * same rectangles the painters were given.
 */
#include "window_art.h"

#include <QPainter>

#include <cstdio>

namespace vardex::skingen {
namespace {

QImage BlankPicture(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colours::kOutside);
  return image;
}

void DrawWindow(QPainter& p, const WindowArt& art, int variant, int set) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  art.backdrop(p, set);
  for (const ArtElement& e : art.elements) {
    // An element without a painter is left out of the pictures but still gets its [BUTTONINFO]
    // line.
    if (!e.paint) continue;
    p.save();
    // variant indexes faces unchecked, so callers must keep it within 0..kVariants - 1.
    e.paint(p, QRectF(e.rect), e.faces[static_cast<std::size_t>(variant)], set);
    p.restore();
  }
}

std::string RectText(const QRect& r) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", r.x(), r.y(), r.width(), r.height());
  return buf;
}

}  // namespace

QImage RenderStatePicture(const WindowArt& art, int variant, int set) {
  QImage image = BlankPicture(art.size);
  QPainter p(&image);
  // Shifts the backdrop along with the controls: a button at client (10, 20) lands at (9, 19).
  p.translate(-1, -1);
  DrawWindow(p, art, variant, set);
  return image;
}

QImage RenderBackground(const WindowArt& art, int set) {
  QImage image = BlankPicture(art.size);
  QPainter p(&image);
  DrawWindow(p, art, 0, set);
  return image;
}

QImage RenderMask(const WindowArt& art) {
  QImage image(art.size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPath(art.outline);
  p.end();
  // The threshold keeps the two colours as they are; a diffusing dither is for in-between tones.
  return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

std::string SkinIniText(const WindowArt& art, const std::string& title) {
  std::string text = "; Vardex Tolmar skin: " + title +
                     ".\n; Written by vardex-skingen; change the generator, not this file.\n"
                     "; Rectangles are x,y,w,h in client pixels.\n\n[SCREEN]\n";
  for (const auto& [key, value] : art.screen) text += key + "=" + value + "\n";
  text += "\n[BUTTONINFO]\n";
  for (const ArtElement& e : art.elements) text += e.key + "=" + RectText(e.rect) + "\n";
  for (const auto& [key, rect] : art.plain) text += key + "=" + RectText(rect) + "\n";
  if (!art.sprites.empty()) {
    text += "\n[BUTTONINFO2]\n";
    for (const auto& [key, pos] : art.sprites) {
      text += key + "=" + std::to_string(pos.x()) + "," + std::to_string(pos.y()) + ",0,0\n";
    }
  }
  return text;
}

}  // namespace vardex::skingen
