/*
 * Positions widgets by rectangles read from a skin source and derives a window's tab order from
 * where they ended up. Each placement reads the rectangle, applies it to the widget and returns it
 * to the caller; picture buttons also receive their canvases and a source position. Tab ordering
 * reads current positions, so it has to run after the controls are placed.
 */
#include "skin/qt/skin_placement.h"

#include "skin/qt/picture_button.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace vardex::skin {

SkinRect PlaceImageButton(PictureButton& button, const IniSource& skin, std::string_view section,
                          std::string_view key, const QPixmap& normal, const QPixmap& hover,
                          const QPixmap& pressed, const QPixmap& disabled,
                          const QPixmap& selected) {
  const SkinRect r = ReadSkinRect(skin, section, key);
  button.setGeometry(r.x, r.y, r.w, r.h);
  // The button's own position doubles as the source position: a button at (40,30) takes its looks
  // from (40,30) in each canvas.
  button.SetPictures(r.x, r.y, normal, hover, pressed, disabled, selected, true);
  // This only ever disables; a rectangle elsewhere leaves the enabled state as it was.
  if (IsParkedAtOrigin(r)) button.setEnabled(false);
  return r;
}

SkinRect PlaceImageButton(PictureButton& button, const IniSource& skin, std::string_view section,
                          std::string_view key, const LookCanvases& looks) {
  return PlaceImageButton(button, skin, section, key, looks[0], looks[1], looks[2], looks[3],
                          looks[4]);
}

SkinRect PlaceControl(QWidget& control, const IniSource& skin, std::string_view section,
                      std::string_view key) {
  const SkinRect r = ReadSkinRect(skin, section, key);
  control.setGeometry(r.x, r.y, r.w, r.h);
  return r;
}

SkinRect PlaceAt(QWidget& control, const IniSource& skin, std::string_view section,
                 std::string_view key) {
  const SkinRect r = ReadSkinRect(skin, section, key);
  control.move(r.x, r.y);
  return r;
}

SkinRect PlaceSpriteButton(PictureButton& button, const IniSource& skin, std::string_view key,
                           std::string_view spriteKey, const QPixmap& sprite) {
  const SkinRect r = ReadSkinRect(skin, kButtonSection, key);
  const SkinRect source = ReadSkinRect(skin, kSpriteSection, spriteKey);
  button.setGeometry(r.x, r.y, r.w, r.h);
  // One sprite serves all five looks, so the state changes nothing in the picture drawn.
  button.SetPictures(source.x, source.y, sprite, sprite, sprite, sprite, sprite, true);
  if (IsParkedAtOrigin(r)) button.setEnabled(false);
  return r;
}

SkinRect PlaceSpriteButton(PictureButton& button, const IniSource& skin, std::string_view key,
                           const QPixmap& sprite) {
  return PlaceSpriteButton(button, skin, key, key, sprite);
}

void OrderTabsByPosition(QWidget& window) {
  // Controls whose tops lie within this many pixels of each other share a row.
  constexpr int kRowPixels = 12;
  std::vector<QWidget*> controls;
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // A child that is a window of its own is left out, because setTabOrder needs both widgets in
    // the same window.
    if ((child->focusPolicy() & Qt::TabFocus) && !child->isWindow()) controls.push_back(child);
  }
  std::stable_sort(controls.begin(), controls.end(), [](const QWidget* a, const QWidget* b) {
    // Rows are fixed bands found by integer division: tops at 24 and 35 both give row 2, while 36
    // starts row 3.
    const int rowA = a->y() / kRowPixels;
    const int rowB = b->y() / kRowPixels;
    return rowA != rowB ? rowA < rowB : a->x() < b->x();
  });
  // The pairs must be linked front to back, each call continuing the chain from the last; with
  // fewer than two controls nothing changes.
  for (size_t i = 1; i < controls.size(); ++i) QWidget::setTabOrder(controls[i - 1], controls[i]);
}

}  // namespace vardex::skin
