#pragma once
// Drawing primitives of the Vardex skin: one palette, one set of shapes, all vector-drawn so the
// generated pictures are reviewable code and come out byte-identical on every run.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace vardex::skingen {

// How a control is drawn in one picture.
enum class Face { Normal, Hover, Pressed, Lit, Disabled, MarkOff, MarkOn };

enum class Icon {
  None,
  Menu,
  Help,
  Minimize,
  Close,
  Plus,
  Minus,
  Folder,
  Disk,
  Check,
  Cross,
  Upload,
  Keyboard,
  Eraser,
  Record,
  ToTop,
  Up,
  Down,
  ToBottom,
  Swap,
  Macro,
  Gear,
  Globe,
  Chat,
  Bird,
  Reset,
  Bars1,
  Bars2,
  Bars3,
  Bars4,
  Profile,
  Media
};

namespace colours {
inline const QColor kOutside{0, 0, 0};
inline const QColor kWindowTop{0x22, 0x26, 0x2d};
inline const QColor kWindowBottom{0x15, 0x17, 0x1b};
inline const QColor kDeck{0x0f, 0x11, 0x14};
inline const QColor kEdge{0x2e, 0x33, 0x3b};
inline const QColor kAccent{0x1f, 0xd2, 0xe6};
inline const QColor kAccentDeep{0x0d, 0x7f, 0x8e};
inline const QColor kLegend{0xe6, 0xea, 0xef};
inline const QColor kMuted{0x7c, 0x84, 0x90};
inline const QColor kPressed{0xff, 0x9b, 0x04};
}  // namespace colours

// Pixel font of DejaVu Sans (loaded by the caller).
QFont ArtFont(int pixelSize, bool bold = false);

void PaintWindowBackdrop(QPainter& p, const QPainterPath& outline, QRectF bounds);
void PaintPanel(QPainter& p, const QRectF& r, qreal radius = 10);
void PaintWell(QPainter& p, const QRectF& r);  // a sunken field behind a plain control

// A key cap filling its cell (the cell is inset by 2 pixels). `top` is an optional small second
// legend drawn above `legend` (the shifted character).
void PaintKeyCap(QPainter& p, const QRectF& cell, const QString& legend, const QString& top,
                 Face face);
// A raised plate button with an optional icon and caption.
void PaintPlate(QPainter& p, const QRectF& r, Icon icon, const QString& caption, Face face,
                qreal radius = 6);
// A borderless title-bar icon button (the close button turns red on hover).
void PaintTitleButton(QPainter& p, const QRectF& r, Icon icon, Face face);
// A page tab of the key editor.
void PaintTab(QPainter& p, const QRectF& r, Face face);
// An indicator lamp with a glyph; Lit is on.
void PaintIndicator(QPainter& p, const QRectF& r, const QString& glyph, Face face);
void PaintIcon(QPainter& p, const QRectF& r, Icon icon, const QColor& colour);
void PaintLogo(QPainter& p, const QRectF& r, Face face);

// Writers with fixed settings (no metadata, fixed quality) so output bytes never vary.
bool WriteJpeg(const QImage& image, const QString& path);
bool WriteBmp(const QImage& image, const QString& path);

}  // namespace vardex::skingen
