// The keyboard picture of the main window as one painted widget: every key, G key, indicator,
// Flip button and arrow is a part drawn in its paintEvent, bottom part first, from key pictures
// cut once from the state canvases (in the screen's pixel format, for each look the part has
// shown). Hit-testing, hover, press, tooltips and the keyboard focus come from the part table,
// and assistive technology sees one button per part (keyboard_surface_accessible.h).
//
// A change of one part repaints only its rectangle; the preview's colours repaint the union of
// the changed parts in one paint. Tall parts are drawn in bands, so that no fill is large enough
// for Qt to spread it over its thread pool.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "skin/core/button_look.h"
#include "skin/qt/state_canvas.h"

namespace vardex::ui {

class KeyboardSurface final : public QWidget {
  Q_OBJECT

 public:
  // The keyboard focus ring: the skin's hover orange, dotted, inside the part's edge.
  static constexpr QRgb kFocusRingColour = 0xFFFF8200;
  static constexpr int kTooltipDelayMs = 300;

  struct Part {
    int id = 0;     // control id
    QRect rect;     // in the window's coordinates
    QPoint source;  // where the looks are cut from the canvases (skin position)
    skin::LookCanvases looks;
    bool placed = false;  // shown (placed from the skin)
    bool enabled = true;
    bool selected = false;
    bool mouseTransparent = false;  // a press goes to the part below (the Flip arrows)
    QColor tint;                    // invalid: none
    int tintInset = 0;
    QString tooltip;
    bool tooltipActive = false;
    QString name;  // for assistive technology
    bool nameFromTooltip = false;
    // The two looks of the per-key colour mode (off, on) and whether it is in force.
    std::array<QPixmap, 2> toggleLooks;
    bool toggleEnabled = false;
    bool toggleOn = false;
    // Key pictures in the screen's format, by look (skin::Look order); cut when first drawn.
    std::array<QPixmap, 7> pictures;
  };

  // Creates the parts with these ids, bottom first (a later one is drawn over an earlier one).
  KeyboardSurface(QWidget& window, const std::vector<int>& ids);

  // What a click on a part does (tests and the window route their clicks here too).
  void SetClickHandler(std::function<void(int id)> click) { click_ = std::move(click); }

  // Part state; every setter repaints the part when what it shows changed. After placing, call
  // FitToParts: the widget covers the placed parts and nothing else (a mask), so the window's
  // other controls stay reachable between the keys.
  void Place(int id, const QRect& rect, QPoint source, const skin::LookCanvases& looks);
  void FitToParts();
  void SetLooks(int id, const skin::LookCanvases& looks);
  void SetSource(int id, QPoint source);
  void SetEnabled(int id, bool enabled);
  void SetSelected(int id, bool selected);
  void SetMouseTransparent(int id, bool transparent);
  // The per-key colour mode's looks: with `enabled` the part shows `on` or `off` whatever else.
  void SetToggleLooks(int id, const QPixmap& off, const QPixmap& on, bool enabled, bool isOn);
  // A non-empty text replaces the tooltip (and names the part unless it has a name of its own);
  // an empty text changes nothing.
  void SetTooltipText(int id, const QString& text, bool activate = true);
  void SetName(int id, const QString& name);
  // A colour over the part's look (alpha its strength), outermost `inset` pixels left out;
  // false when nothing changed. Repainted by RepaintParts.
  bool SetTint(int id, const QColor& colour, int inset);
  // One repaint of the union of the parts' rectangles: at once while the window is on the screen.
  void RepaintParts(const std::vector<int>& ids);

  const Part* Find(int id) const;
  const std::vector<Part>& Parts() const { return parts_; }
  skin::Look CurrentLook(const Part& part) const;
  // The placed, enabled part under a window point that takes presses, or null.
  const Part* PartAt(QPoint windowPoint) const;
  // The part the keyboard focus is on within the surface, or null.
  const Part* FocusedPart() const;
  int HoveredId() const { return hovered_; }
  // Rectangle of a part in global coordinates.
  QRect GlobalRect(const Part& part) const;
  // A press as the user's click gives it: nothing for a disabled or unknown part.
  void Press(int id);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool event(QEvent* event) override;

 private:
  Part* Mutable(int id);
  int IndexOf(int id) const;
  void Repaint(const Part& part);
  void DrawPart(QPainter& painter, Part& part, const QRect& area);
  const QPixmap& Picture(Part& part, skin::Look look);
  void SetHovered(int id);
  void ShowTooltip();
  // The enabled, placed parts in reading order (Tab moves through them).
  std::vector<int> TabOrder() const;
  void FocusPart(int id);

  std::vector<Part> parts_;
  // (id, index into parts_) sorted by id: a preview step looks up every key by its id.
  std::vector<std::pair<int, int>> indexById_;
  std::function<void(int)> click_;
  int hovered_ = 0;
  int pressed_ = 0;
  int focused_ = 0;
  bool spacePressed_ = false;
  QTimer tooltipTimer_;
};

}  // namespace vardex::ui
