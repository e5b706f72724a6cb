/*
 * Joins the skin's keyboard buttons, the stored Flip state and the window's actions to one
 * KeyboardSurface. The constructor turns the button catalogue into control ids and creates the
 * surface; Place then reads the rectangles and pictures, and has to run before any looks can be
 * set. Clicks on the surface come back through KeyboardView::Click, which opens the key editor,
 * paints the key or toggles Flip. The public methods mainly forward to Impl, and nearly everything
 * is addressed by control id.
 */
#include "ui/main/keyboard_view.h"

#include "persistence/app_settings.h"
#include "skin/core/skin_rect.h"
#include "ui/main/control_ids.h"
#include "ui/main/key_table.h"
#include "ui/main/keyboard_surface.h"
#include "ui/main/keyboard_surface_accessible.h"
#include "ui/main/keyboard_view_parts.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace vardex::ui {
namespace {

using skin::KeyboardPart;
using skin::KeyboardSkinButton;

constexpr int kFlipGroupKeys = 4;  // F1..F4, exchanged with D1..D6

// The strongest light's opacity (of 255): the key's own look always shows through.
constexpr int kPreviewTintStrength = 120;
// Opacities differ by whole steps: a light fading by a unit or two a tick (the long tails of the
// ripple and twinkle) repaints its key only when the change can be seen; a light fainter than one
// step is no light.
constexpr int kPreviewTintOpacityStep = 4;
// The pixels around the cap of a key, left unlit so that neighbouring keys stay apart.
constexpr int kPreviewTintInset = 2;

}  // namespace

// Holds the state behind the view: the catalogue entry of each control, the pictures of the last
// Place, the Flip state they were drawn for, and the tables that turn key ids and preview indexes
// into control ids.
class KeyboardView::Impl {
 public:
  struct Entry {
    const KeyboardSkinButton* spec = nullptr;
    bool parked = false;  // placed at (1,1): stays disabled whatever enables it
  };

  Impl(KeyboardView& view, QWidget& window, const persistence::AppSettings& settings,
       KeyViewActions actions)
      : view_(view), settings_(settings), actions_(std::move(actions)) {
    // Installed before the surface exists, so the first accessibility query for it already finds
    // the factory.
    InstallKeyboardSurfaceAccessibility();
    // Copied into an array of their own because KeyButtonIds hands out a span, which needs
    // contiguous ids that live as long as the view.
    for (std::size_t i = 0; i < keyIds_.size(); ++i) keyIds_[i] = kViewKeys[i].keyId;
    std::vector<int> ids;
    for (const KeyboardSkinButton& spec : skin::KeyboardSkinButtons()) {
      const int id = ControlIdOf(spec);
      // Kept apart from entries_, which is sorted by id and would lose the catalogue order that
      // decides which part lies on top.
      ids.push_back(id);
      // Keeps a pointer into the catalogue, so the catalogue must outlive the view.
      entries_[id] = Entry{&spec, false};
    }
    surface_ = new KeyboardSurface(window, ids);  // bottom first: later parts lie over earlier
    // Captures this, which holds because the destructor deletes the surface along with the Impl.
    surface_->SetClickHandler([this](int id) { view_.Click(id); });
    for (const auto& [id, entry] : entries_) {
      surface_->SetEnabled(id, !StartsDisabled(id));
      // The arrow lies on its Flip button; a click on it is a click on the Flip button.
      if (entry.spec->part == KeyboardPart::Arrow) surface_->SetMouseTransparent(id, true);
    }
    // Preview indexes start with the keys in table order, so position i needs no search. Fn has a
    // slot of its own, and the G keys have none because one index stands for all of them.
    for (std::size_t i = 0; i < kViewKeys.size(); ++i) previewParts_[i] = kViewKeys[i].controlId;
    previewParts_[devicemodel::preview::kFnButton] = kIdFn;
  }

  // The window may have destroyed the surface already as its child; the QPointer is then null and
  // the delete does nothing.
  ~Impl() { delete surface_.data(); }

  // May be called again with another skin: rectangles, parked flags and pictures are all replaced.
  // Flip is read first because it selects the sprite each arrow starts with.
  void Place(const skin::IniSource& skin, const KeyViewPictures& pictures) {
    pictures_ = pictures;
    flip_ = ReadFlip();
    for (auto& [id, entry] : entries_) {
      const KeyboardSkinButton& spec = *entry.spec;
      if (spec.kind == skin::PlacementKind::Sprite) {
        const int side = spec.index;
        arrowRect_[side] = skin::ReadSkinRect(skin, skin::kButtonSection, spec.key);
        const std::string_view up = side == 0 ? skin::kLeftArrowUp : skin::kRightArrowUp;
        const std::string_view down = side == 0 ? skin::kLeftArrowDown : skin::kRightArrowDown;
        // Both directions are read now, so a later Flip only moves the source point and needs no
        // skin.
        arrowSource_[side][1] = skin::ReadSkinRect(skin, skin::kSpriteSection, up);
        arrowSource_[side][0] = skin::ReadSkinRect(skin, skin::kSpriteSection, down);
        entry.parked = skin::IsParkedAtOrigin(arrowRect_[side]);
        const skin::SkinRect& r = arrowRect_[side];
        const skin::SkinRect& source = arrowSource_[side][flip_];
        // An arrow has the same picture in all five looks; only the source point within the sprite
        // changes.
        const QPixmap& sprite = pictures_.arrow;
        surface_->Place(id, QRect(r.x, r.y, r.w, r.h), QPoint(source.x, source.y),
                        {sprite, sprite, sprite, sprite, sprite});
      } else {
        const skin::SkinRect r = skin::ReadSkinRect(skin, skin::kButtonSection, spec.key);
        entry.parked = skin::IsParkedAtOrigin(r);
        // The state pictures are cut at the part's own position, so the rectangle gives the source
        // too: a key at (40,60) shows the pixels from (40,60) onwards.
        surface_->Place(id, QRect(r.x, r.y, r.w, r.h), QPoint(r.x, r.y), StandardLooks(spec));
      }
      if (entry.parked) surface_->SetEnabled(id, false);
    }
    surface_->FitToParts();
    // Must be set before ApplyFlipGroups, which otherwise stops after the enabling and leaves the
    // indicator without looks.
    placed_ = true;
    ApplyFlipGroups();
  }

  int FlipState() const { return ReadFlip(); }

  void ToggleFlip() {
    // Writes the opposite of the normalised value, so a stored 5 counts as 1 and becomes 0.
    // ApplyFlipGroups then reads the setting again.
    settings_.WriteFlip(FlipState() == 0 ? 1 : 0);
    ApplyFlipGroups();
  }

  void ApplyFlipGroups() {
    flip_ = ReadFlip();
    // Relies on consecutive control ids within each group. In state 0 F1..F4 are on and the D keys
    // off, in state 1 the reverse, except that parked parts stay off.
    for (int i = 0; i < kFlipGroupKeys; ++i) Enable(kIdF1 + i, flip_ == 0);
    for (int i = 0; i < kDKeyCount; ++i) Enable(kIdD1 + i, flip_ == 1);
    // Enabling works without a skin, but the looks and arrow sources below need what Place has
    // read.
    if (!placed_) return;
    const skin::CanvasSet& set = flip_ == 0 ? pictures_.first : pictures_.second;
    const QPixmap& normal = set[static_cast<std::size_t>(skin::Pic::Normal)];
    const QPixmap& lit = pictures_.first[static_cast<std::size_t>(skin::Pic::Fourth)];
    // The order is normal, hover, pressed, disabled, selected. The first four follow the Flip
    // state's picture set, while the selected look comes from the first set in both states.
    surface_->SetLooks(kIdFlipIndicator, {normal, normal, normal, normal, lit});
    // The arrows show the "up" sprite in Flip state 1, "down" in state 0.
    for (int side = 0; side < 2; ++side) {
      const skin::SkinRect& source = arrowSource_[side][flip_];
      surface_->SetSource(kIdArrowLeft + side, QPoint(source.x, source.y));
    }
  }

  KeyboardSurface& Surface() const { return *surface_; }
  const KeyboardSurface::Part* Part(int id) const { return surface_->Find(id); }

  void Click(int id) {
    if (id == kIdMacroEntry) {
      OpenKeyEditor(kIdG9);
      return;
    }
    const KeyboardSurface::Part* part = Part(id);
    // This is also what keeps the inactive one of the two Flip groups from reacting.
    if (part == nullptr || !part->enabled) return;
    if (GKeyOfControl(id) != 0) {
      OpenKeyEditor(id);
    } else if (ViewKeyOfControl(id) || DKeyOfControl(id) != 0) {
      // With the lighting switch on, the click is used up by painting and the editor stays closed.
      // G keys, handled above, open the editor whatever the switch says.
      if (!PaintIfSwitchOn(id)) OpenKeyEditor(id);
    } else if (id == kIdFn) {
      PaintIfSwitchOn(id);  // Fn carries no assignment
    } else if (id == kIdFlipLeft || id == kIdFlipRight) {
      ToggleFlip();
    }
    // Indicators and arrows: nothing.
  }

  void ShowEditing(int id, bool editing) {
    // Fn, D keys, Flip controls and indicators drop out here, so their looks cannot be replaced by
    // mistake.
    if (GKeyOfControl(id) == 0 && !ViewKeyOfControl(id)) return;
    const auto it = entries_.find(id);
    if (!placed_ || it == entries_.end()) return;
    if (!editing) {
      // The standard looks are worked out afresh from the current pictures, so nothing has to be
      // saved when editing starts.
      surface_->SetLooks(id, StandardLooks(*it->second.spec));
      return;
    }
    const auto& set = pictures_.first;
    const QPixmap& hover = set[static_cast<std::size_t>(skin::Pic::Hover)];
    surface_->SetLooks(id, {hover, hover, set[static_cast<std::size_t>(skin::Pic::Pressed)],
                            set[static_cast<std::size_t>(skin::Pic::Normal)], hover});
  }

  void ShowPreviewColours(
      std::span<const devicemodel::Rgb, devicemodel::preview::kButtonCount> colours,
      std::span<const uint8_t> changed) {
    std::vector<int> dirty;
    const auto tint = [&](int id, const QColor& colour) {
      // SetTint reports whether the tint changed; only those parts are collected, so an unchanged
      // colour costs no repaint.
      if (surface_->SetTint(id, colour, kPreviewTintInset)) dirty.push_back(id);
    };
    for (const uint8_t index : changed) {
      // Guards the fixed-size colour array against an index out of range.
      if (index >= colours.size()) continue;
      const QColor colour = PreviewTint(colours[index]);
      // One colour for all G keys. Its index equals the size of previewParts_, so it has to be
      // tested before the lookup below, which ignores anything from there upwards.
      if (index == devicemodel::preview::kGKeysButton) {
        for (int id : kGKeyControlIds) tint(id, colour);
      } else if (index < previewParts_.size()) {
        tint(previewParts_[index], colour);
      }
    }
    surface_->RepaintParts(dirty);
  }

  std::span<const uint16_t> KeyButtonIds() const { return keyIds_; }

  // Finds the control of the button, by position for a G key and by key id otherwise, then sets
  // its lit state and tooltip. Extra positions count from 0, so position 0 is the first G key. A
  // position out of range or an unknown key id changes nothing.
  void ShowAssignment(const hostmodel::KeyButton& key,
                      const hostmodel::AssignmentDisplay& display) {
    int id = 0;
    if (key.type == hostmodel::KeyButton::Type::ExtraKey) {
      if (key.extraPosition < 0 || key.extraPosition >= kGKeyCount) return;
      id = kGKeyControlIds[static_cast<std::size_t>(key.extraPosition)];
    } else if (const auto it = keyControls_.find(key.keyId); it != keyControls_.end()) {
      id = it->second;
    }
    if (id == 0) return;
    surface_->SetSelected(id, display.lit);
    surface_->SetTooltipText(id, QString::fromStdU16String(display.tooltip));
  }

  void UpdateExtraKeyEnabling() {
    for (int n = 1; n <= kGKeyCount; ++n) {
      Enable(kGKeyControlIds[static_cast<std::size_t>(n - 1)], n <= kVisibleGKeys);
    }
  }

  void EnableApply() {
    if (actions_.enableApply) actions_.enableApply();
  }

 private:
  // Any non-zero value becomes 1, since the result is used as an index into arrowSource_.
  int ReadFlip() const { return settings_.ReadFlip() != 0 ? 1 : 0; }

  skin::LookCanvases StandardLooks(const KeyboardSkinButton& spec) const {
    return skin::LooksFrom(pictures_.first, spec.looks);
  }

  // Enabling never revives a part the skin left out (placed at 1,1).
  void Enable(int id, bool on) {
    // at() throws for an id that is not in the catalogue, so callers must pass ids of existing
    // parts.
    const Entry& entry = entries_.at(id);
    surface_->SetEnabled(id, on && !entry.parked);
  }

  // Tells whether the click was used up: true whenever the switch is on, even if no paint action
  // was supplied. A missing switch callback counts as off.
  bool PaintIfSwitchOn(int id) {
    if (!actions_.lightingSwitchOn || !actions_.lightingSwitchOn()) return false;
    if (actions_.paintKey) actions_.paintKey(id);
    return true;
  }

  void OpenKeyEditor(int id) {
    if (actions_.openKeyEditor) actions_.openKeyEditor(id);
  }

  KeyboardView& view_;
  const persistence::AppSettings& settings_;
  KeyViewActions actions_;
  KeyViewPictures pictures_;
  QPointer<KeyboardSurface> surface_;  // owned by the window; the view deletes it when it goes
  bool placed_ = false;
  // The state last applied, 0 or 1; FlipState reads the setting instead.
  int flip_ = 0;
  std::map<int, Entry> entries_;
  std::array<uint16_t, kViewKeyCount> keyIds_{};
  // From key id to control id, the way ShowAssignment needs it.
  std::map<uint16_t, int> keyControls_ = [] {
    std::map<uint16_t, int> m;
    for (const ViewKey& key : kViewKeys) m[key.keyId] = key.controlId;
    return m;
  }();
  std::array<skin::SkinRect, 2> arrowRect_{};
  std::array<std::array<skin::SkinRect, 2>, 2> arrowSource_{};  // [side][flip]
  // The parts of the preview's button indexes (kGKeysButton stands for every G key).
  std::array<int, devicemodel::preview::kGKeysButton> previewParts_{};
};

// Splits a colour into hue and opacity. For (200,100,0) the brightest channel is 200, the opacity
// 200*120/255 = 94, cut to 92 as a multiple of 4, and the hue is scaled to (255,127,0). A
// brightest channel of 8 gives 3, cut to 0, so no tint; 9 gives 4, the faintest light shown.
QColor PreviewTint(const devicemodel::Rgb& colour) {
  const int brightest = std::max({colour.red, colour.green, colour.blue});
  int opacity = brightest * kPreviewTintStrength / 255;
  opacity -= opacity % kPreviewTintOpacityStep;
  // Also covers black, which would otherwise divide by zero in the scaling below.
  if (opacity == 0) return {};
  const auto full = [brightest](uint8_t c) { return c * 255 / brightest; };
  return QColor(full(colour.red), full(colour.green), full(colour.blue), opacity);
}

KeyboardView::KeyboardView(QWidget& window, const persistence::AppSettings& settings,
                           KeyViewActions actions)
    : impl_(std::make_unique<Impl>(*this, window, settings, std::move(actions))) {}

// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares it.
KeyboardView::~KeyboardView() = default;

void KeyboardView::Place(const skin::IniSource& skin, const KeyViewPictures& pictures) {
  impl_->Place(skin, pictures);
}

void KeyboardView::ToggleFlip() { impl_->ToggleFlip(); }
void KeyboardView::ApplyFlipGroups() { impl_->ApplyFlipGroups(); }
int KeyboardView::FlipState() const { return impl_->FlipState(); }
void KeyboardView::Click(int controlId) { impl_->Click(controlId); }
KeyboardSurface& KeyboardView::Surface() const { return impl_->Surface(); }
bool KeyboardView::HasPart(int controlId) const { return impl_->Part(controlId) != nullptr; }

QRect KeyboardView::PartRect(int controlId) const {
  const KeyboardSurface::Part* part = impl_->Part(controlId);
  return part != nullptr && part->placed ? part->rect : QRect();
}

QRect KeyboardView::PartGlobalRect(int controlId) const {
  const KeyboardSurface::Part* part = impl_->Part(controlId);
  return part != nullptr && part->placed ? impl_->Surface().GlobalRect(*part) : QRect();
}

bool KeyboardView::PartEnabled(int controlId) const {
  const KeyboardSurface::Part* part = impl_->Part(controlId);
  return part != nullptr && part->enabled;
}

bool KeyboardView::PartLit(int controlId) const {
  const KeyboardSurface::Part* part = impl_->Part(controlId);
  return part != nullptr && part->selected;
}

QString KeyboardView::PartTooltip(int controlId) const {
  const KeyboardSurface::Part* part = impl_->Part(controlId);
  return part != nullptr ? part->tooltip : QString();
}

QColor KeyboardView::PartTint(int controlId) const {
  const KeyboardSurface::Part* part = impl_->Part(controlId);
  return part != nullptr ? part->tint : QColor();
}

QPoint KeyboardView::PartSource(int controlId) const {
  const KeyboardSurface::Part* part = impl_->Part(controlId);
  return part != nullptr ? part->source : QPoint();
}

skin::Look KeyboardView::PartLook(int controlId) const {
  const KeyboardSurface::Part* part = impl_->Part(controlId);
  return part != nullptr ? impl_->Surface().CurrentLook(*part) : skin::Look::Normal;
}

void KeyboardView::SetToggleLooks(int controlId, const QPixmap& off, const QPixmap& on,
                                  bool enabled, bool isOn) {
  impl_->Surface().SetToggleLooks(controlId, off, on, enabled, isOn);
}

void KeyboardView::SwitchToggleLooksOff() {
  for (const KeyboardSurface::Part& part : impl_->Surface().Parts()) {
    if (!part.toggleEnabled) continue;
    // Hands the part its own two pictures back, so only the mode and its on state are cleared.
    impl_->Surface().SetToggleLooks(part.id, part.toggleLooks[0], part.toggleLooks[1], false,
                                    false);
  }
}

void KeyboardView::SetPartName(int controlId, const QString& name) {
  impl_->Surface().SetName(controlId, name);
}

void KeyboardView::SetPartTooltip(int controlId, const QString& text) {
  impl_->Surface().SetTooltipText(controlId, text);
}

void KeyboardView::ShowPreviewColours(
    std::span<const devicemodel::Rgb, devicemodel::preview::kButtonCount> colours,
    std::span<const uint8_t> changed) {
  impl_->ShowPreviewColours(colours, changed);
}

void KeyboardView::ShowEditing(int controlId, bool editing) {
  impl_->ShowEditing(controlId, editing);
}

std::span<const uint16_t> KeyboardView::KeyButtonIds() const { return impl_->KeyButtonIds(); }

void KeyboardView::ShowAssignment(const hostmodel::KeyButton& button,
                                  const hostmodel::AssignmentDisplay& display) {
  impl_->ShowAssignment(button, display);
}

void KeyboardView::UpdateExtraKeyEnabling() { impl_->UpdateExtraKeyEnabling(); }
void KeyboardView::EnableApply() { impl_->EnableApply(); }

}  // namespace vardex::ui
