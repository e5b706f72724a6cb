#include "ui/main/keyboard_view.h"

#include "persistence/app_settings.h"
#include "skin/core/skin_rect.h"
#include "skin/qt/picture_button.h"
#include "skin/qt/skin_placement.h"
#include "ui/main/control_ids.h"
#include "ui/main/key_table.h"
#include "ui/main/keyboard_view_parts.h"

#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <array>
#include <tuple>

namespace vardex::ui {
namespace {

using skin::KeyboardPart;
using skin::KeyboardSkinButton;
using skin::PictureButton;

constexpr int kFlipGroupKeys = 4;  // F1..F4, exchanged with D1..D6

// What a button drew last: its look, the canvas it copied from and where it sits.
using DrawnLook = std::tuple<skin::Look, qint64, QRect>;

DrawnLook DrawnLookOf(const PictureButton& button) {
  const skin::Look look = button.CurrentLook();
  return {look, button.CanvasFor(look).cacheKey(), button.geometry()};
}

// The strongest light's opacity (of 255): the key's own look always shows through.
constexpr int kPreviewTintStrength = 120;
// Opacities differ by whole steps: a light fading by a unit or two a tick (the long tails of the
// ripple and twinkle) repaints its key only when the change can be seen; a light fainter than one
// step is no light.
constexpr int kPreviewTintOpacityStep = 4;
// The pixels around the cap of a key, left unlit so that neighbouring keys stay apart.
constexpr int kPreviewTintInset = 2;

}  // namespace

class KeyboardView::Impl {
 public:
  struct Entry {
    const KeyboardSkinButton* spec = nullptr;
    QPointer<PictureButton> button;  // owned by the window; the view deletes it when it goes first
    bool parked = false;             // placed at (1,1): stays disabled whatever enables it
  };

  Impl(KeyboardView& view, QWidget& window, const persistence::AppSettings& settings,
       KeyViewActions actions)
      : view_(view), settings_(settings), actions_(std::move(actions)) {
    for (std::size_t i = 0; i < keyIds_.size(); ++i) keyIds_[i] = kViewKeys[i].keyId;
    // Created bottom first: a later sibling is drawn over an earlier one.
    for (const KeyboardSkinButton& spec : skin::KeyboardSkinButtons()) {
      const int id = ControlIdOf(spec);
      auto* button = new PictureButton(&window);
      button->setObjectName(QString::number(id));
      button->setVisible(false);
      button->setEnabled(!StartsDisabled(id));
      if (spec.part == KeyboardPart::Arrow) {
        // The arrow lies on its Flip button; a click on it is a click on the Flip button.
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
      } else {
        QObject::connect(button, &PictureButton::clicked, &view, [this, id] { view_.Click(id); });
      }
      entries_[id] = Entry{&spec, button, false};
    }
    InstallDrawCallbacks();
    for (std::size_t i = 0; i < kViewKeys.size(); ++i) {
      previewButtons_[i] = entries_.at(kViewKeys[i].controlId).button;
    }
    previewButtons_[devicemodel::preview::kFnButton] = entries_.at(kIdFn).button;
    for (std::size_t n = 0; n < gKeyButtons_.size(); ++n) {
      gKeyButtons_[n] = entries_.at(kGKeyControlIds[n]).button;
    }
  }

  ~Impl() {
    for (auto& [id, entry] : entries_) delete entry.button.data();
  }

  void Place(const skin::IniSource& skin, const KeyViewPictures& pictures) {
    pictures_ = pictures;
    for (auto& [id, entry] : entries_) {
      const KeyboardSkinButton& spec = *entry.spec;
      if (spec.kind == skin::PlacementKind::Sprite) {
        const int side = spec.index;
        arrowRect_[side] = skin::ReadSkinRect(skin, skin::kButtonSection, spec.key);
        const std::string_view up = side == 0 ? skin::kLeftArrowUp : skin::kRightArrowUp;
        const std::string_view down = side == 0 ? skin::kLeftArrowDown : skin::kRightArrowDown;
        arrowSource_[side][1] = skin::ReadSkinRect(skin, skin::kSpriteSection, up);
        arrowSource_[side][0] = skin::ReadSkinRect(skin, skin::kSpriteSection, down);
        arrowShown_[side] = -1;
        entry.parked = skin::IsParkedAtOrigin(arrowRect_[side]);
      } else {
        const skin::SkinRect r = skin::PlaceImageButton(*entry.button, skin, skin::kButtonSection,
                                                        spec.key, StandardLooks(spec));
        entry.parked = skin::IsParkedAtOrigin(r);
        // A button drawn from an opaque picture covers its whole rectangle, so the window need
        // not paint its own background under it first (the preview repaints ~100 keys a tick).
        const QPixmap& normal = pictures.first[static_cast<std::size_t>(skin::Pic::Normal)];
        entry.button->setAttribute(Qt::WA_OpaquePaintEvent,
                                   !normal.isNull() && !normal.hasAlphaChannel());
      }
      entry.button->show();
    }
    placed_ = true;
    ApplyFlipGroups();
  }

  int FlipState() const { return settings_.ReadFlip() != 0 ? 1 : 0; }

  void ToggleFlip() {
    settings_.WriteFlip(FlipState() == 0 ? 1 : 0);
    ApplyFlipGroups();
  }

  void ApplyFlipGroups() {
    const int flip = FlipState();
    for (int i = 0; i < kFlipGroupKeys; ++i) Enable(kIdF1 + i, flip == 0);
    for (int i = 0; i < kDKeyCount; ++i) Enable(kIdD1 + i, flip == 1);
    if (!placed_) return;
    const skin::CanvasSet& set = flip == 0 ? pictures_.first : pictures_.second;
    const QPixmap& normal = set[static_cast<std::size_t>(skin::Pic::Normal)];
    const QPixmap& lit = pictures_.first[static_cast<std::size_t>(skin::Pic::Fourth)];
    ButtonOf(kIdFlipIndicator)->SetCanvases(normal, normal, normal, normal, lit);
    for (int side = 0; side < 2; ++side) PlaceArrow(side);
    ButtonOf(kIdFlipLeft)->update();
    ButtonOf(kIdFlipRight)->update();
  }

  PictureButton* Button(int controlId) const {
    const auto it = entries_.find(controlId);
    return it == entries_.end() ? nullptr : it->second.button;
  }

  void Click(int id) {
    if (id == kIdMacroEntry) {
      OpenKeyEditor(kIdG9);
      return;
    }
    const PictureButton* button = Button(id);
    if (button == nullptr || !button->isEnabled()) return;
    if (GKeyOfControl(id) != 0) {
      OpenKeyEditor(id);
    } else if (ViewKeyOfControl(id) || DKeyOfControl(id) != 0) {
      if (!PaintIfSwitchOn(id)) OpenKeyEditor(id);
    } else if (id == kIdFn) {
      PaintIfSwitchOn(id);  // Fn carries no assignment
    } else if (id == kIdFlipLeft || id == kIdFlipRight) {
      ToggleFlip();
    }
    // Indicators and arrows: nothing.
  }

  void ShowEditing(int id, bool editing) {
    if (GKeyOfControl(id) == 0 && !ViewKeyOfControl(id)) return;
    const auto it = entries_.find(id);
    if (!placed_ || it == entries_.end()) return;
    PictureButton& button = *it->second.button;
    if (!editing) {
      const skin::LookCanvases looks = StandardLooks(*it->second.spec);
      button.SetCanvases(looks[0], looks[1], looks[2], looks[3], looks[4]);
      return;
    }
    const auto& set = pictures_.first;
    const QPixmap& hover = set[static_cast<std::size_t>(skin::Pic::Hover)];
    button.SetCanvases(hover, hover, set[static_cast<std::size_t>(skin::Pic::Pressed)],
                       set[static_cast<std::size_t>(skin::Pic::Normal)], hover);
  }

  // The buttons whose tint changed are repainted together: one update of the window with the
  // region they cover costs Qt far less than an update of each (a busy effect changes ~100 keys a
  // tick), and still repaints none of the others.
  void ShowPreviewColours(
      std::span<const devicemodel::Rgb, devicemodel::preview::kButtonCount> colours,
      std::span<const uint8_t> changed) {
    QRegion dirty;
    QWidget* window = nullptr;
    const auto tint = [&](PictureButton& button, const QColor& colour) {
      if (!button.SetTint(colour, kPreviewTintInset, false)) return;
      if (!button.isVisible()) return;
      dirty += button.geometry();
      window = button.parentWidget();
    };
    for (const uint8_t index : changed) {
      if (index >= colours.size()) continue;
      const QColor colour = PreviewTint(colours[index]);
      if (index == devicemodel::preview::kGKeysButton) {
        for (const QPointer<PictureButton>& button : gKeyButtons_) {
          if (button) tint(*button, colour);
        }
      } else if (const QPointer<PictureButton>& button = previewButtons_[index]) {
        tint(*button, colour);
      }
    }
    if (window != nullptr) window->update(dirty);
  }

  std::span<const uint16_t> KeyButtonIds() const { return keyIds_; }

  void ShowAssignment(const hostmodel::KeyButton& key,
                      const hostmodel::AssignmentDisplay& display) {
    PictureButton* button = nullptr;
    if (key.type == hostmodel::KeyButton::Type::ExtraKey) {
      if (key.extraPosition < 0 || key.extraPosition >= kGKeyCount) return;
      button = Button(kGKeyControlIds[static_cast<std::size_t>(key.extraPosition)]);
    } else if (const auto it = keyControls_.find(key.keyId); it != keyControls_.end()) {
      button = Button(it->second);
    }
    if (button == nullptr) return;
    button->SetSelected(display.lit);
    button->SetTooltipText(QString::fromStdU16String(display.tooltip));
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
  PictureButton* ButtonOf(int id) const { return entries_.at(id).button; }

  skin::LookCanvases StandardLooks(const KeyboardSkinButton& spec) const {
    return skin::LooksFrom(pictures_.first, spec.looks);
  }

  // Enabling never revives a button the skin left out (placed at 1,1).
  void Enable(int id, bool on) {
    const Entry& entry = entries_.at(id);
    entry.button->setEnabled(on && !entry.parked);
  }

  bool PaintIfSwitchOn(int id) {
    if (!actions_.lightingSwitchOn || !actions_.lightingSwitchOn()) return false;
    if (actions_.paintKey) actions_.paintKey(id);
    return true;
  }

  void OpenKeyEditor(int id) {
    if (actions_.openKeyEditor) actions_.openKeyEditor(id);
  }

  // The arrow of a Flip button shows the "up" sprite in Flip state 1, "down" in state 0. It is
  // only touched when that changes, so the Flip button's repaint it causes ends there.
  void PlaceArrow(int side) {
    const int flip = FlipState();
    if (arrowShown_[side] == flip) return;
    arrowShown_[side] = flip;
    const Entry& entry = entries_.at(kIdArrowLeft + side);
    const skin::SkinRect& r = arrowRect_[side];
    const skin::SkinRect& source = arrowSource_[side][flip];
    const QPixmap& sprite = pictures_.arrow;
    entry.button->setGeometry(r.x, r.y, r.w, r.h);
    entry.button->SetPictures(source.x, source.y, sprite, sprite, sprite, sprite, sprite);
    if (entry.parked) entry.button->setEnabled(false);
  }

  // Controls lying over another are stacked above it, so every repaint of the lower one also
  // repaints them. When the lower one changes its look they are asked to repaint as well; a
  // repaint of the lower one that its own look did not change (it is redrawn under a control
  // above it) asks nothing, so the two never keep each other repainting.
  void RepaintOverWhenChanged(PictureButton* lower, const std::vector<int>& upper) {
    const DrawnLook drawn = DrawnLookOf(*lower);
    auto& last = lastDrawn_[lower];
    if (last == drawn) return;
    last = drawn;
    for (int id : upper) ButtonOf(id)->update();
  }

  std::vector<int> FlipIndicatorCovers() const {
    std::vector<int> ids;
    if (FlipState() == 0) {
      for (int i = 0; i < kFlipGroupKeys; ++i) ids.push_back(kIdF1 + i);
    } else {
      for (int i = 0; i < kDKeyCount; ++i) ids.push_back(kIdD1 + i);
    }
    ids.insert(ids.end(), {kIdF5, kIdFlipLeft, kIdFlipRight});
    return ids;
  }

  void InstallDrawCallbacks() {
    const std::vector<int> gKeys(kGKeyControlIds.begin(), kGKeyControlIds.end());
    ButtonOf(kIdLockAb)->SetDrawCallback(
        [this, gKeys](PictureButton* b, bool) { RepaintOverWhenChanged(b, gKeys); });
    ButtonOf(kIdEnter)->SetDrawCallback(
        [this](PictureButton* b, bool) { RepaintOverWhenChanged(b, {kIdBracketRight}); });
    ButtonOf(kIdFlipIndicator)->SetDrawCallback([this](PictureButton* b, bool) {
      RepaintOverWhenChanged(b, FlipIndicatorCovers());
    });
    for (int side = 0; side < 2; ++side) {
      ButtonOf(kIdFlipLeft + side)->SetDrawCallback([this, side](PictureButton*, bool drewNormal) {
        if (drewNormal && placed_) PlaceArrow(side);
      });
    }
  }

  KeyboardView& view_;
  const persistence::AppSettings& settings_;
  KeyViewActions actions_;
  KeyViewPictures pictures_;
  bool placed_ = false;
  std::map<int, Entry> entries_;
  std::array<uint16_t, kViewKeyCount> keyIds_{};
  std::map<uint16_t, int> keyControls_ = [] {
    std::map<uint16_t, int> m;
    for (const ViewKey& key : kViewKeys) m[key.keyId] = key.controlId;
    return m;
  }();
  std::array<skin::SkinRect, 2> arrowRect_{};
  std::array<std::array<skin::SkinRect, 2>, 2> arrowSource_{};  // [side][flip]
  std::array<int, 2> arrowShown_{-1, -1};
  std::map<const PictureButton*, DrawnLook> lastDrawn_;
  // The buttons of the preview's button indexes (kGKeysButton stands for every G key).
  std::array<QPointer<PictureButton>, devicemodel::preview::kGKeysButton> previewButtons_;
  std::array<QPointer<PictureButton>, kGKeyCount> gKeyButtons_;
};

QColor PreviewTint(const devicemodel::Rgb& colour) {
  const int brightest = std::max({colour.red, colour.green, colour.blue});
  int opacity = brightest * kPreviewTintStrength / 255;
  opacity -= opacity % kPreviewTintOpacityStep;
  if (opacity == 0) return {};
  const auto full = [brightest](uint8_t c) { return c * 255 / brightest; };
  return QColor(full(colour.red), full(colour.green), full(colour.blue), opacity);
}

KeyboardView::KeyboardView(QWidget& window, const persistence::AppSettings& settings,
                           KeyViewActions actions)
    : impl_(std::make_unique<Impl>(*this, window, settings, std::move(actions))) {}

KeyboardView::~KeyboardView() = default;

void KeyboardView::Place(const skin::IniSource& skin, const KeyViewPictures& pictures) {
  impl_->Place(skin, pictures);
}

void KeyboardView::ToggleFlip() { impl_->ToggleFlip(); }
void KeyboardView::ApplyFlipGroups() { impl_->ApplyFlipGroups(); }
int KeyboardView::FlipState() const { return impl_->FlipState(); }
skin::PictureButton* KeyboardView::Button(int controlId) const { return impl_->Button(controlId); }
void KeyboardView::Click(int controlId) { impl_->Click(controlId); }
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
