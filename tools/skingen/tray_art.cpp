/*
 * Draws a keyboard key as tray picture and application icon and writes it as PNG files in a range
 * of sizes. RenderKeyIcon takes the colours of a look and paints glow, rim and sides, face, V and
 * attention dot in that order, each over the last. WriteIconPictures runs it for every row of
 * kFiles, and IconScreenEntries hands out the same rows as pairs of key and file name. Shapes are
 * derived from the icon size, with simpler forms below 32 and 24 pixels.
 */
#include "tray_art.h"

#include "art_kit.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace vardex::skingen {
namespace {

// Must stay in ascending order, because WriteIconPictures stops at the first size that is not
// below a file's largest.
constexpr std::array<int, 8> kSizes{16, 22, 24, 32, 48, 64, 128, 256};

constexpr std::array<IconPictureFile, 4> kFiles{{
    {"TrayDisconnected", "tray_disconnected.png", KeyIconLook::Disconnected, 64},
    {"TrayConnected", "tray_connected.png", KeyIconLook::Connected, 64},
    {"TrayRequest", "tray_request.png", KeyIconLook::Request, 64},
    {"AppIcon", "vardex-tolmar.png", KeyIconLook::Application, 256},
}};

struct KeyColours {
  QColor rim;     // the lit edge around the cap's skirt, at its front
  QColor rimTop;  // the same edge at the back, further from the light
  QColor skirt;   // the cap's sides
  QColor faceTop, faceBottom;
  QColor mark;  // the V on the cap (large sizes only)
};

// Only the disconnected look is grey; the other three share one set and differ by the attention
// dot.
KeyColours ColoursFor(KeyIconLook look) {
  if (look == KeyIconLook::Disconnected) {
    return {QColor(0x8a, 0x90, 0x99), QColor(0x8a, 0x90, 0x99), QColor(0x3a, 0x3e, 0x44),
            QColor(0x6e, 0x73, 0x7b), QColor(0x55, 0x59, 0x60), QColor(0x9a, 0x9f, 0xa6)};
  }
  return {colours::kAccent,         colours::kAccentDeep,     QColor(0x16, 0x1a, 0x20),
          QColor(0x44, 0x4c, 0x58), QColor(0x2a, 0x30, 0x39), colours::kAccent};
}

// Whole pixels below 32 px keep the edges crisp; above, fractions look smoother.
qreal Snap(qreal v, int size) { return size < 32 ? std::round(v) : v; }

QRectF Scaled(int size, qreal l, qreal t, qreal r, qreal b) {
  const qreal s = size;
  return QRectF(QPointF(Snap(l * s, size), Snap(t * s, size)),
                QPointF(Snap(r * s, size), Snap(b * s, size)));
}

void PaintGlow(QPainter& p, const QRectF& skirt, const QColor& rim, int size) {
  if (size < 32) return;  // at small sizes the rim alone is the light
  // Goes from the widest, faintest layer (alpha 28) to the narrowest (alpha 84), so the light
  // builds up towards the key. The widest grows by 0.054 of the size and stays within the 0.06
  // margin that RenderKeyIcon leaves at the sides.
  for (int i = 3; i >= 1; --i) {
    QColor c = rim;
    c.setAlpha(28 * (4 - i));
    const qreal grow = size * 0.018 * i;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(skirt.adjusted(-grow, -grow, grow, grow), size * 0.2, size * 0.2);
  }
}

void PaintSkirt(QPainter& p, const QRectF& skirt, const KeyColours& c, int size) {
  const qreal rimWidth = size < 24 ? 1.5 : std::max(2.0, size * 0.045);
  // Lit from below: the front edge of the rim is the brightest.
  QLinearGradient light(skirt.topLeft(), skirt.bottomLeft());
  light.setColorAt(0, size < 24 ? c.rim : c.rimTop);
  light.setColorAt(1, c.rim);
  p.setPen(QPen(QBrush(light), rimWidth));
  p.setBrush(c.skirt);
  // A pen is centred on its outline, so moving the outline in by half the width keeps the whole
  // rim inside the skirt.
  const qreal half = rimWidth / 2;
  p.drawRoundedRect(skirt.adjusted(half, half, -half, -half), size * 0.16, size * 0.16);
}

void PaintFace(QPainter& p, const QRectF& face, const KeyColours& c, int size) {
  QLinearGradient shade(face.topLeft(), face.bottomLeft());
  shade.setColorAt(0, c.faceTop);
  shade.setColorAt(1, c.faceBottom);
  p.setPen(Qt::NoPen);
  p.setBrush(shade);
  p.drawRoundedRect(face, size * 0.08, size * 0.08);
}

// The V of the logo, centred on the face.
void PaintMark(QPainter& p, const QRectF& face, const QColor& colour) {
  const QRectF m(face.center().x() - face.width() * 0.28, face.top() + face.height() * 0.25,
                 face.width() * 0.56, face.height() * 0.5);
  // One closed outline: down and up the outer edge, then back along the inner one, which leaves
  // arms 0.3 of the width thick at the top.
  QPainterPath v;
  v.moveTo(m.left(), m.top());
  v.lineTo(m.center().x(), m.bottom());
  v.lineTo(m.right(), m.top());
  v.lineTo(m.right() - m.width() * 0.3, m.top());
  v.lineTo(m.center().x(), m.bottom() - m.height() * 0.48);
  v.lineTo(m.left() + m.width() * 0.3, m.top());
  v.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(v);
}

// The keyboard asks for attention: an orange dot over the cap's top right corner, cut out of
// the key by a ring of transparency so it reads at 16 px.
void PaintAttentionDot(QPainter& p, int size) {
  // Rounded to whole pixels at small sizes: 8 at 16 pixels, 11 at 22.
  const qreal d = size < 24 ? std::round(size * 0.5) : size * 0.44;
  const QRectF dot(size - d, 0, d, d);
  // Clear erases whatever lies under the shape, whatever the brush colour. The mode must be set
  // back before the dot itself is drawn, or that would be erased too.
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  const qreal ring = size < 24 ? 1.0 : size * 0.04;
  p.drawEllipse(dot.adjusted(-ring, -ring, ring, ring));
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setBrush(colours::kPressed);
  p.drawEllipse(dot);
  if (size >= 32) {
    p.setPen(QPen(QColor(0x3a, 0x1e, 0x00), size / 24.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(dot.center().x(), dot.top() + d * 0.22),
               QPointF(dot.center().x(), dot.top() + d * 0.58));
    // The round pen cap turns this single point into the round dot of the exclamation mark.
    p.drawPoint(QPointF(dot.center().x(), dot.top() + d * 0.78));
  }
}

}  // namespace

QImage RenderKeyIcon(KeyIconLook look, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const KeyColours c = ColoursFor(look);
  // Small icons use the full width, as they have no glow to leave room for.
  const QRectF skirt =
      size < 32 ? Scaled(size, 0, 0.06, 1, 0.94) : Scaled(size, 0.06, 0.1, 0.94, 0.9);
  const QRectF face =
      size < 32 ? Scaled(size, 0.25, 0.19, 0.75, 0.63) : Scaled(size, 0.24, 0.2, 0.76, 0.66);
  if (look != KeyIconLook::Disconnected) PaintGlow(p, skirt, c.rim, size);
  PaintSkirt(p, skirt, c, size);
  PaintFace(p, face, c, size);
  if (size >= 32) PaintMark(p, face, c.mark);
  if (look == KeyIconLook::Request) PaintAttentionDot(p, size);
  p.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

std::span<const IconPictureFile> IconPictureFiles() { return kFiles; }

std::span<const int> IconSizes() { return kSizes; }

std::vector<std::pair<std::string, std::string>> IconScreenEntries() {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const IconPictureFile& f : kFiles) entries.emplace_back(f.screenKey, f.file);
  return entries;
}

bool WriteIconPictures(const QDir& out) {
  bool ok = true;
  for (const IconPictureFile& f : kFiles) {
    const QString file = QString::fromLatin1(f.file.data(), static_cast<qsizetype>(f.file.size()));
    const QString stem = file.left(file.lastIndexOf('.'));
    ok = RenderKeyIcon(f.look, f.largest).save(out.filePath(file), "PNG") && ok;
    for (const int size : kSizes) {
      // A 64 pixel tray picture gets extra files for 16 to 48, the 256 pixel icon for 16 to 128;
      // the largest is saved above under the plain name.
      if (size >= f.largest) break;
      const QString name = QStringLiteral("%1-%2.png").arg(stem).arg(size);
      ok = RenderKeyIcon(f.look, size).save(out.filePath(name), "PNG") && ok;
    }
  }
  return ok;
}

}  // namespace vardex::skingen
