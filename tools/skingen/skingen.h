#pragma once
// The windows and files vardex-skingen writes.
#include "window_art.h"

#include <QDir>
#include <QImage>

namespace vardex::skingen {

WindowArt MainWindowArt();
WindowArt KeyEditorArt();
WindowArt ProfileDialogArt();
WindowArt UpdateDialogArt();
WindowArt AppProfilesDialogArt();

// The arrow sprite picture of the main window; positions are in mainWindowArt().sprites.
QImage ArrowSprite();

// The lighting panel's bitmaps (fixed names, busy frames, slider levels, swatches).
bool WritePanelBitmaps(const QDir& out);
// The factory user colour template.
std::string UserColourTemplate();

}  // namespace vardex::skingen
