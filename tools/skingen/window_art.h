#pragma once
// A skinned window as the generator sees it: its outline, its backdrop, and every control with
// its rectangle in client coordinates. From this one description come the window's background,
// its mask, every state picture and its skin INI file, so they always agree.
#include "art_kit.h"

#include <QImage>
#include <QPainterPath>
#include <QRect>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vardex::skingen {

// Pictures of a window: 0 normal, 1 hover, 2 pressed, 3 the fourth picture (lit or disabled),
// 4 and 5 the main window's per-key colour looks (mark off, mark on).
inline constexpr int kVariants = 6;
using Faces = std::array<Face, kVariants>;

inline constexpr Faces kButtonFaces{Face::Normal, Face::Hover,  Face::Pressed,
                                    Face::Lit,    Face::Normal, Face::Normal};
inline constexpr Faces kKeyFaces{Face::Normal, Face::Hover,   Face::Pressed,
                                 Face::Lit,    Face::MarkOff, Face::MarkOn};
inline constexpr Faces kDisablingFaces{Face::Normal,   Face::Hover,  Face::Pressed,
                                       Face::Disabled, Face::Normal, Face::Normal};
inline constexpr Faces kStaticFaces{Face::Normal, Face::Normal, Face::Normal,
                                    Face::Normal, Face::Normal, Face::Normal};

// Draws one control in one face; `set` is the picture set being drawn (key editor pages).
using ElementPainter = std::function<void(QPainter&, const QRectF&, Face, int set)>;

struct ArtElement {
  std::string key;
  QRect rect;
  ElementPainter paint;
  Faces faces = kButtonFaces;
};

struct WindowArt {
  QSize size;
  QPainterPath outline;
  std::function<void(QPainter&, int set)> backdrop;
  std::vector<ArtElement> elements;                         // image buttons, drawn in order
  std::vector<std::pair<std::string, QRect>> plain;         // plain and position-only controls
  std::vector<std::pair<std::string, QPoint>> sprites;      // "BUTTONINFO2" positions
  std::vector<std::pair<std::string, std::string>> screen;  // [SCREEN] entries
};

// A state picture: every control drawn in its face for `variant`. Picture pixels are client
// pixels shifted by (-1, -1), because a button at (x, y) copies its looks from (x - 1, y - 1).
QImage RenderStatePicture(const WindowArt& art, int variant, int set = 0);
// The background, in client pixels: what lies under the controls.
QImage RenderBackground(const WindowArt& art, int set = 0);
// Black inside the outline, white outside; no anti-aliasing, so the edge is exact.
QImage RenderMask(const WindowArt& art);

// The skin INI file text: [SCREEN], then [BUTTONINFO] (elements, then plain controls), then
// [BUTTONINFO2] when there are sprites.
std::string SkinIniText(const WindowArt& art, const std::string& title);

}  // namespace vardex::skingen
