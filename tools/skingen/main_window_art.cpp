// The main window: title bar, profile strip, the keyboard deck and the lighting panel.
#include "keyboard_layout.h"
#include "skingen.h"
#include "tray_art.h"

#include "skin/core/skin_catalogue.h"

namespace vardex::skingen {
namespace {

// Size of the window in pixels. The outline, the title buttons and the backdrop are derived from
// it, while most other places are fixed numbers that do not follow a change.
constexpr int kWidth = 1260;
constexpr int kHeight = 466;
constexpr double kUnit = 36;   // key pitch in pixels
constexpr double kDeckX = 30;  // origin of key units
constexpr double kDeckY = 116;
constexpr double kMainBlockX = 1.75;  // the G column sits left of the main block
// Faces are given by position. Command buttons react to hover and press but have no Lit face, so
// they never look latched.
constexpr Faces kCommandFaces{Face::Normal, Face::Hover,  Face::Pressed,
                              Face::Normal, Face::Normal, Face::Normal};
// Differs from the command buttons in that Pressed stands in fourth place and the third stays
// Normal.
constexpr Faces kLinkFaces{Face::Normal,  Face::Hover,  Face::Normal,
                           Face::Pressed, Face::Normal, Face::Normal};
// Used by the A/B plate and the lock lamps, which are lit only in second place.
constexpr Faces kLockFaces{Face::Normal, Face::Lit,    Face::Normal,
                           Face::Normal, Face::Normal, Face::Normal};
// The Flip plate is lit in fourth place instead, so it cannot share the lock faces.
constexpr Faces kFlipPlateFaces{Face::Normal, Face::Normal, Face::Normal,
                                Face::Lit,    Face::Normal, Face::Normal};

// Arrow sprites inside Arrow.jpg (picture pixels) and their size.
constexpr int kArrowSide = 10;
// The boxes are 16 pixels apart. The last one ends at x 60 and y 13, inside the 66 by 16 picture
// that ArrowSprite draws.
constexpr QPoint kArrowAt[4] = {{2, 3}, {18, 3}, {34, 3}, {50, 3}};

// Takes units measured from the deck origin, so keys of the main block must have kMainBlockX added
// by the caller. Negative y is allowed and reaches above the origin.
QRect UnitsToPixels(double x, double y, double w, double h) {
  return QRectF(kDeckX + x * kUnit, kDeckY + y * kUnit, w * kUnit, h * kUnit).toRect();
}

// Runs clockwise from the left edge with cut corners. The top edge lies at y 0 up to x 330 and
// then steps down to y 8, which leaves a raised tab over the logo and version field.
QPainterPath Outline() {
  QPainterPath path;
  path.moveTo(0, 14);
  path.lineTo(14, 0);
  path.lineTo(330, 0);
  path.lineTo(340, 8);
  path.lineTo(kWidth - 14, 8);
  path.lineTo(kWidth, 22);
  path.lineTo(kWidth, kHeight - 14);
  path.lineTo(kWidth - 14, kHeight);
  path.lineTo(14, kHeight);
  path.lineTo(0, kHeight - 14);
  path.closeSubpath();
  return path;
}

// The legends are captured by value because the painter is called after the strings it was made
// from are gone.
ElementPainter KeyPainter(QString legend, QString shifted) {
  return [legend, shifted](QPainter& p, const QRectF& r, Face f, int) {
    PaintKeyCap(p, r, legend, shifted, f);
  };
}

// The empty string leaves the plate without a caption; only the icon, if there is one, is drawn on
// it.
ElementPainter PlatePainter(Icon icon, qreal radius = 6) {
  return [icon, radius](QPainter& p, const QRectF& r, Face f, int) {
    PaintPlate(p, r, icon, QString(), f, radius);
  };
}

// A plate with a small round lamp near its left edge, white when the face is Lit and grey for
// every other face.
ElementPainter ProfilePlate() {
  return [](QPainter& p, const QRectF& r, Face f, int) {
    PaintPlate(p, r, Icon::None, QString(), f);
    const QRectF lamp(r.left() + 7, r.center().y() - 3, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(f == Face::Lit ? QColor(0xff, 0xff, 0xff) : QColor(0x55, 0x5b, 0x64));
    p.drawEllipse(lamp);
  };
}

// The two plates are added before the keys that lie over them, so code walking the elements in
// order meets a plate first and its keys later.
void AddKeyboard(WindowArt& art) {
  // The A/B bank plate behind the G keys, and the Flip plate behind F1..F4 and D1..D6.
  const QRect gColumn = UnitsToPixels(0, 0.8, 1.25, 6.5);
  // The plate reaches 6 pixels beyond the G column at the sides and below, and starts 6 above the
  // deck origin: x 24, y 110, 57 wide and 274 high. The extra height at the top makes room for the
  // A/B label.
  art.elements.push_back({"LOCK_AB",
                          QRect(gColumn.left() - 6, int(kDeckY) - 6, gColumn.width() + 12,
                                gColumn.bottom() - int(kDeckY) + 12),
                          [](QPainter& p, const QRectF& r, Face f, int) {
                            PaintPanel(p, r, 8);
                            // The rectangle is drawn 1 pixel inwards so that the 2 pixel pen stays
                            // within the element.
                            if (f == Face::Lit) {
                              p.setPen(QPen(colours::kAccent, 2));
                              p.setBrush(Qt::NoBrush);
                              p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 8, 8);
                            }
                            // The label covers y 115 to 135, clear of G1, which starts at 145.
                            PaintIndicator(p, QRectF(r.left() + 5, r.top() + 5, r.width() - 10, 20),
                                           QStringLiteral("A/B"), f);
                          },
                          kLockFaces});
  // Spans units 2.77 to 8.2, wide enough for both flip buttons, the D keys between them and F1 to
  // F4 below.
  art.elements.push_back({"FLIP_0", UnitsToPixels(kMainBlockX + 1.02, -0.1, 5.43, 2.0),
                          [](QPainter& p, const QRectF& r, Face f, int) {
                            PaintPanel(p, r, 7);
                            if (f == Face::Lit) {
                              p.setPen(QPen(colours::kAccent, 2));
                              p.setBrush(Qt::NoBrush);
                              p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 7, 7);
                            }
                          },
                          kFlipPlateFaces});
  // Nine G keys share 6.5 units, which is 26 pixels each. They run from 0.8 to 7.3, the same top
  // and bottom as the main keyboard.
  const double pitch = 6.5 / 9;
  for (int n = 1; n <= 9; ++n) {
    art.elements.push_back({skin::GKeySkinName(n),
                            UnitsToPixels(0, 0.8 + (n - 1) * pitch, 1.25, pitch),
                            KeyPainter(QStringLiteral("G%1").arg(n), QString()), kKeyFaces});
  }
  for (int n = 1; n <= 6; ++n) {
    // Six keys of 0.69 units start at 3.43 and end at 7.57, just short of the right flip button at
    // 7.6.
    art.elements.push_back({skin::DKeySkinName(n),
                            UnitsToPixels(kMainBlockX + 1.68 + (n - 1) * 0.69, -0.02, 0.69, 0.66),
                            KeyPainter(QStringLiteral("D%1").arg(n), QString()), kKeyFaces});
  }
  for (const KeyCapSpec& cap : KeyboardCaps()) {
    const QRectF& u = cap.units;
    // Only the x needs the shift to the main block; the y of a cap is already measured from the
    // deck origin.
    art.elements.push_back({cap.skinKey,
                            UnitsToPixels(kMainBlockX + u.x(), u.y(), u.width(), u.height()),
                            KeyPainter(cap.legend, cap.shifted), kKeyFaces});
  }
}

// Called after AddKeyboard, so the flip buttons follow the plate they sit on in the element list.
void AddFlipControls(WindowArt& art) {
  const QRect left = UnitsToPixels(kMainBlockX + 1.1, 0.0, 0.52, 0.62);
  const QRect right = UnitsToPixels(kMainBlockX + 5.85, 0.0, 0.52, 0.62);
  art.elements.push_back({"FLIP_1", left, PlatePainter(Icon::None, 4), kButtonFaces});
  art.elements.push_back({"FLIP_2", right, PlatePainter(Icon::None, 4), kButtonFaces});
  const auto arrowRect = [](const QRect& flip) {
    // QRect::center() rounds down for an even size, and the + 1 makes up for it. In a button 18
    // wide the centre is 8, so the arrow starts at 8 - 5 + 1 = 4 and leaves 4 pixels on each side.
    return QRect(flip.center().x() - kArrowSide / 2 + 1, flip.center().y() - kArrowSide / 2 + 1,
                 kArrowSide, kArrowSide);
  };
  art.plain.push_back({"LEFT_ARROW", arrowRect(left)});
  art.plain.push_back({"RIGHT_ARROW", arrowRect(right)});
  const std::string_view names[4] = {skin::kLeftArrowUp, skin::kLeftArrowDown, skin::kRightArrowUp,
                                     skin::kRightArrowDown};
  for (int i = 0; i < 4; ++i) {
    // The names are paired with kArrowAt by index, and ArrowSprite draws the even boxes as up
    // arrows, so the three orders must stay in step. The stored point lies one pixel inside the
    // box: (3, 4) for the box at (2, 3).
    art.sprites.push_back({std::string(names[i]), kArrowAt[i] + QPoint(1, 1)});
  }
}

void AddLockIndicators(WindowArt& art) {
  const char* keys[3] = {"LOCK_NUM", "LOCK_CAPS", "LOCK_SCROLL"};
  const char* glyphs[3] = {"1", "A", "\u2193"};
  // The lamps are 1.15 units wide at a step of 1.3. They cover units 20.35 to 24.1, above the
  // numeric block, which spans 20.25 to 24.25.
  for (int i = 0; i < 3; ++i) {
    const QString glyph = QString::fromUtf8(glyphs[i]);
    art.elements.push_back(
        {keys[i], UnitsToPixels(kMainBlockX + 18.6 + i * 1.3, 0.02, 1.15, 0.6),
         [glyph](QPainter& p, const QRectF& r, Face f, int) { PaintIndicator(p, r, glyph, f); },
         kLockFaces});
  }
}

void AddTitleBar(WindowArt& art) {
  art.elements.push_back({"VELNOR_LINK", QRect(24, 9, 196, 30),
                          [](QPainter& p, const QRectF& r, Face f, int) { PaintLogo(p, r, f); },
                          kLinkFaces});
  // The face is ignored, so the field looks the same in every state.
  art.elements.push_back({"VELNOR_VER", QRect(236, 18, 80, 16),
                          [](QPainter& p, const QRectF& r, Face, int) { PaintWell(p, r); },
                          kStaticFaces});
  const std::pair<const char*, Icon> buttons[4] = {{"CONTROL_MENU", Icon::Menu},
                                                   {"CONTROL_HELP", Icon::Help},
                                                   {"CONTROL_MINIMIZE", Icon::Minimize},
                                                   {"CONTROL_CLOSE", Icon::Close}};
  for (int i = 0; i < 4; ++i) {
    const Icon icon = buttons[i].second;
    art.elements.push_back(
        {buttons[i].first, QRect(kWidth - 146 + i * 32, 16, 28, 24),
         [icon](QPainter& p, const QRectF& r, Face f, int) { PaintTitleButton(p, r, icon, f); },
         kCommandFaces});
  }
}

void AddProfileStrip(WindowArt& art) {
  art.elements.push_back({"FUNC_PROFILES", QRect(16, 56, 132, 40),
                          [](QPainter& p, const QRectF& r, Face f, int) {
                            PaintPlate(p, r, Icon::None, QString(), f, 8);
                            // A faint wide slanted stroke over the finished plate, which reads as
                            // a gloss.
                            p.setPen(QPen(QColor(255, 255, 255, 20), 10));
                            p.drawLine(QPointF(r.left() + 18, r.bottom() - 4),
                                       QPointF(r.left() + 40, r.top() + 4));
                          },
                          kCommandFaces});
  // The names count from 1 and the places from 0. The third plate ends at x 406, before
  // FUNC_DEFAULT at 418.
  for (int i = 0; i < 3; ++i) {
    art.elements.push_back({"FUNC_PROFILE" + std::to_string(i + 1), QRect(160 + i * 84, 61, 78, 30),
                            ProfilePlate(), kButtonFaces});
  }
  art.elements.push_back(
      {"FUNC_DEFAULT", QRect(418, 61, 78, 30), PlatePainter(Icon::None), kButtonFaces});
  art.elements.push_back(
      {"FUNC_SWITCH", QRect(504, 61, 36, 30), PlatePainter(Icon::Swap), kButtonFaces});
  art.plain.push_back({"CONTROL_UsbStatic", QRect(552, 66, 82, 20)});
  const Icon bars[4] = {Icon::Bars1, Icon::Bars2, Icon::Bars3, Icon::Bars4};
  for (int i = 0; i < 4; ++i) {
    art.elements.push_back({"FUNC_REPORT" + std::to_string(i + 1), QRect(638 + i * 42, 61, 38, 30),
                            PlatePainter(bars[i]), kButtonFaces});
  }
  // The window writes the button's caption ("PROFILE_MACRO") across it: a plain plate.
  art.elements.push_back(
      {"FUNC_MACRO", QRect(817, 61, 100, 30), PlatePainter(Icon::None), kCommandFaces});
}

// The plain entries carry only a place. The three round wells and the long well under them are
// painted by PaintMainBackdrop with the same numbers, so both must be changed together.
void AddCommandBar(WindowArt& art) {
  art.plain.push_back({"CONTROL_Network", QRect(26, 406, 28, 28)});
  art.plain.push_back({"CONTROL_Facebook", QRect(60, 406, 28, 28)});
  art.plain.push_back({"CONTROL_twitter", QRect(94, 406, 28, 28)});
  art.plain.push_back({"CONTROL_JDTStatic", QRect(504, 414, 120, 12)});
  // The only button of the three with the disabling faces; OK and Cancel use the command faces.
  art.elements.push_back(
      {"CONTROL2_APPLY", QRect(646, 402, 84, 32), PlatePainter(Icon::None), kDisablingFaces});
  art.elements.push_back(
      {"CONTROL_OK", QRect(740, 402, 84, 32), PlatePainter(Icon::None), kCommandFaces});
  art.elements.push_back(
      {"CONTROL_CANCEL", QRect(834, 402, 84, 32), PlatePainter(Icon::None), kCommandFaces});
}

}  // namespace

// These functions are shared across source files, so they are declared outside the unnamed
// namespace, which would give them internal linkage.
void AddLightingPanel(WindowArt& art);  // lighting_panel_art.cpp
void PaintLightingPanel(QPainter& p);
void PaintMainBackdrop(QPainter& p, const QPainterPath& shape, QSize size);

// Collects everything the writers need for this window; painting happens later, when the stored
// painters are called.
WindowArt MainWindowArt() {
  WindowArt art;
  art.size = QSize(kWidth, kHeight);
  art.outline = Outline();
  // WriteWindow takes the background and the mask by index, so these two must stay first. The icon
  // entries are therefore appended behind them.
  art.screen = {{"Main", "main_back.jpg"},
                {"Mask", "main_mask.bmp"},
                {"Link", "https://vardex-tolmar.example.org/"}};
  for (auto& entry : IconScreenEntries()) art.screen.push_back(std::move(entry));
  const QPainterPath shape = art.outline;
  // Holds its own copy of the outline, because art is a local that the lambda would outlive.
  art.backdrop = [shape](QPainter& p, int) { PaintMainBackdrop(p, shape, QSize(kWidth, kHeight)); };
  AddTitleBar(art);
  AddProfileStrip(art);
  AddKeyboard(art);
  AddFlipControls(art);
  AddLockIndicators(art);
  AddCommandBar(art);
  AddLightingPanel(art);
  return art;
}

// Draws the four flip arrows side by side at the places in kArrowAt, which AddFlipControls also
// records as sprites.
QImage ArrowSprite() {
  QImage image(66, 16, QImage::Format_RGB32);
  image.fill(QColor(0x3a, 0x3f, 0x47));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 4; ++i) {
    const QRectF box(kArrowAt[i], QSizeF(kArrowSide, kArrowSide));
    p.fillRect(box, QColor(0x3f, 0x44, 0x4d));
    // Boxes 0 and 2 point up in the accent colour, boxes 1 and 3 point down in the legend colour.
    // In box 0 the base lies at y 11 and the tip at y 5.
    const bool up = i % 2 == 0;
    QPolygonF tri = up ? QPolygonF({QPointF(box.left() + 1, box.bottom() - 2),
                                    QPointF(box.right() - 1, box.bottom() - 2),
                                    QPointF(box.center().x(), box.top() + 2)})
                       : QPolygonF({QPointF(box.left() + 1, box.top() + 2),
                                    QPointF(box.right() - 1, box.top() + 2),
                                    QPointF(box.center().x(), box.bottom() - 2)});
    p.setPen(Qt::NoPen);
    p.setBrush(up ? colours::kAccent : colours::kLegend);
    p.drawPolygon(tri);
  }
  return image;
}

// Paints from back to front: the window shape first, then the panels, and last the details lying
// on them.
void PaintMainBackdrop(QPainter& p, const QPainterPath& shape, QSize size) {
  PaintWindowBackdrop(p, shape, QRectF(QPointF(0, 0), QSizeF(size)));
  QLinearGradient accent(16, 0, size.width() - 16, 0);
  // The end stops have alpha 0, so the line fades in over its first fifth, about 246 pixels, and
  // out over its last.
  accent.setColorAt(0, QColor(0x1f, 0xd2, 0xe6, 0));
  accent.setColorAt(0.2, colours::kAccent);
  accent.setColorAt(0.8, colours::kAccent);
  accent.setColorAt(1, QColor(0x1f, 0xd2, 0xe6, 0));
  p.fillRect(QRectF(16, 48, size.width() - 32, 2), accent);
  // The deck ends at x 917, level with the macro button above it, and leaves 15 pixels to the
  // lighting card at 932.
  PaintPanel(p, QRectF(16, 104, 901, 288), 12);
  p.setPen(QColor(255, 255, 255, 26));
  p.setFont(ArtFont(11, true));
  p.drawText(QRectF(700, 372, 210, 16), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("VARDEX  TOLMAR"));
  const Icon social[3] = {Icon::Globe, Icon::Chat, Icon::Bird};
  for (int i = 0; i < 3; ++i) {
    // Same places as the three plain entries in AddCommandBar, at x 26, 60 and 94.
    const QRectF well(26 + i * 34, 406, 28, 28);
    p.setPen(QPen(colours::kEdge, 1));
    p.setBrush(QColor(0x13, 0x15, 0x18));
    p.drawEllipse(well);
    PaintIcon(p, well.adjusted(7, 7, -7, -7), social[i], colours::kMuted);
  }
  PaintWell(p, QRectF(504, 414, 120, 12));
  PaintLightingPanel(p);
}

}  // namespace vardex::skingen
