#pragma once
// The windows and files vardex-skingen writes.
#include "window_art.h"

#include <QDir>
#include <QImage>

namespace vardex::skingen {

WindowArt mainWindowArt();
WindowArt keyEditorArt();
WindowArt profileDialogArt();
WindowArt updateDialogArt();

// The arrow sprite picture of the main window; positions are in mainWindowArt().sprites.
QImage arrowSprite();

// The lighting panel's bitmaps (fixed names, busy frames, slider levels, swatches).
bool writePanelBitmaps(const QDir& out);
// The factory user colour template.
std::string userColourTemplate();

}  // namespace vardex::skingen
