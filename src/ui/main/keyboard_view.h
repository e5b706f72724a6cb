// The keyboard picture of the main window: the 105 keys, the nine G keys, Fn, D1..D6, the Flip
// switch with its indicator and arrows, the lock and AB indicators, all drawn by one painted
// widget (KeyboardSurface) from the main window's state pictures. Keys are lit while they carry
// an assignment, with the assignment as tooltip; a click opens the key editor or, while the
// lighting switch is on, paints the key.
#pragma once

#include "devicemodel/preview/preview_layout.h"
#include "devicemodel/rgb.h"
#include "hostmodel/key_button_text.h"
#include "skin/core/button_look.h"
#include "skin/core/ini_source.h"
#include "skin/qt/state_canvas.h"

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

class QWidget;

namespace vardex::persistence {
class AppSettings;
}
namespace vardex::ui {

class KeyboardSurface;

// The pictures the view takes its looks from (loaded once by the main window).
struct KeyViewPictures {
  skin::CanvasSet first;   // normal, hover, pressed, lit
  skin::CanvasSet second;  // the same four files, a second set (Flip 1 indicator)
  QPixmap arrow;           // the arrow sprite ("Arrow.jpg"), decoded as is
};

// What a click leads to; supplied by the main window.
struct KeyViewActions {
  // The key editor entry point: kNotAKey (-1) for a control that is neither a key nor a G key.
  std::function<int(int controlId)> openKeyEditor;
  // The lighting panel's per-key paint action.
  std::function<void(int controlId)> paintKey;
  // Whether the lighting switch (1167) is on.
  std::function<bool()> lightingSwitchOn;
  // Changes pending (the main window's Apply button).
  std::function<void()> enableApply;
};

// How a preview colour lights a key: its hue at full brightness laid over the key, as opaque as
// the colour is bright (in small steps), so a dim light fades smoothly into the unlit key; black,
// or a light too faint to show, is no light at all (an invalid colour).
QColor PreviewTint(const devicemodel::Rgb& colour);

class KeyboardView final : public QObject, public hostmodel::KeyButtonPanel {
  Q_OBJECT

 public:
  // Creates the painted keyboard as a child of `window` (hidden until placed), with its parts
  // bottom first so that overlapping parts stack right. `settings` holds the Flip state
  // ("PROFILES"/"Flip") and must outlive the view. The caller owns the view (it has no QObject
  // parent); the painted widget belongs to `window`; destroying the view first removes it.
  KeyboardView(QWidget& window, const persistence::AppSettings& settings, KeyViewActions actions);
  ~KeyboardView() override;

  // Places the G keys, the 105 keys, Fn, the Flip controls and the indicators from section
  // "BUTTONINFO" of the main skin, gives them their looks and applies the Flip groups.
  void Place(const skin::IniSource& skin, const KeyViewPictures& pictures);

  // Flip: reads the stored state (non-zero counts as 1), stores the other value, applies.
  void ToggleFlip();
  // Enables F1..F4 or D1..D6 by the stored Flip state and sets the indicator's looks.
  void ApplyFlipGroups();
  int FlipState() const;

  // The painted widget.
  KeyboardSurface& Surface() const;
  // Whether a control id is a part of the view.
  bool HasPart(int controlId) const;
  // A part's rectangle in the window (empty for an unknown or unplaced id) and on the screen.
  QRect PartRect(int controlId) const;
  QRect PartGlobalRect(int controlId) const;
  // A part's state as drawn: enabled, lit (selected look), its tooltip and preview tint.
  bool PartEnabled(int controlId) const;
  bool PartLit(int controlId) const;
  QString PartTooltip(int controlId) const;
  QColor PartTint(int controlId) const;
  // Where a part's looks are cut from the pictures (its skin position; the sprite position of an
  // arrow).
  QPoint PartSource(int controlId) const;
  // The look a part shows now.
  skin::Look PartLook(int controlId) const;
  // The per-key colour mode's looks of a key (see KeyboardSurface::SetToggleLooks), and every
  // key out of that mode again.
  void SetToggleLooks(int controlId, const QPixmap& off, const QPixmap& on, bool enabled,
                      bool isOn);
  void SwitchToggleLooksOff();
  // The name assistive technology reads, and the tooltip (which also names a part without a
  // name of its own).
  void SetPartName(int controlId, const QString& name);
  void SetPartTooltip(int controlId, const QString& text);
  // The click of a control id, as a press on its part would run it (tests, key editor); a
  // disabled part does nothing. The main window routes its macro entry button here too:
  // Click(kIdMacroEntry) opens the key editor for G9 (1143), disabled as G9 is.
  void Click(int controlId);

  // While the key editor runs for a key or G key: `editing` gives the part the hover picture as
  // its normal, hover and selected looks (pressed stays pressed, disabled stays normal); false
  // gives it its standard looks back. Other controls are ignored.
  void ShowEditing(int controlId, bool editing);

  // The lighting preview's colours by preview button index (0..104 the key table's positions,
  // kFnButton, kGKeysButton for every G key): each part named in `changed` is tinted with its
  // colour, and the union of those whose tint changed is repainted once; the others are left
  // alone.
  void ShowPreviewColours(
      std::span<const devicemodel::Rgb, devicemodel::preview::kButtonCount> colours,
      std::span<const uint8_t> changed);

  // hostmodel::KeyButtonPanel
  std::span<const uint16_t> KeyButtonIds() const override;
  void ShowAssignment(const hostmodel::KeyButton& button,
                      const hostmodel::AssignmentDisplay& display) override;
  void UpdateExtraKeyEnabling() override;
  void EnableApply() override;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vardex::ui
