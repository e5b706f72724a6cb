#pragma once
// Placing controls from the rectangles of a skin file (section "BUTTONINFO" unless named).
#include "skin/core/ini_source.h"
#include "skin/core/skin_rect.h"
#include "skin/qt/state_canvas.h"

#include <QPixmap>
#include <QWidget>

#include <string_view>

namespace vardex::skin {

class PictureButton;

// Moves and sizes the button to the key's rectangle, gives it source position (x, y) and the five
// canvases, and disables it when the rectangle starts at (1,1). Returns the rectangle.
SkinRect PlaceImageButton(PictureButton& button, const IniSource& skin, std::string_view section,
                          std::string_view key, const QPixmap& normal, const QPixmap& hover,
                          const QPixmap& pressed, const QPixmap& disabled, const QPixmap& selected);
SkinRect PlaceImageButton(PictureButton& button, const IniSource& skin, std::string_view section,
                          std::string_view key, const LookCanvases& looks);

// Moves and sizes any control.
SkinRect PlaceControl(QWidget& control, const IniSource& skin, std::string_view section,
                      std::string_view key);

// Moves a control and keeps its size.
SkinRect PlaceAt(QWidget& control, const IniSource& skin, std::string_view section,
                 std::string_view key);

// A sprite button: rectangle from "BUTTONINFO" under `key` (and the (1,1) rule), every look from
// `sprite` at the position that "BUTTONINFO2" gives under `spriteKey`.
SkinRect PlaceSpriteButton(PictureButton& button, const IniSource& skin, std::string_view key,
                           std::string_view spriteKey, const QPixmap& sprite);
// The same with the picture position under `key` itself in "BUTTONINFO2".
SkinRect PlaceSpriteButton(PictureButton& button, const IniSource& skin, std::string_view key,
                           const QPixmap& sprite);

// Tab visits the window's controls (its direct children that take the focus by Tab) in reading
// order of their places: row by row from the top, left to right within a row.
void OrderTabsByPosition(QWidget& window);

}  // namespace vardex::skin
