// Which control of the main window each button of the skin's keyboard picture is, and how the
// dialog resource starts it.
#pragma once

#include "skin/core/skin_catalogue.h"

namespace vardex::ui {

// The control id of a keyboard picture button (the key table for keys, G keys and D keys; the
// fixed ids of Fn, the Flip controls and the indicators).
int ControlIdOf(const skin::KeyboardSkinButton& button);

// Controls that start disabled: G6..G9, D1..D6, the Flip indicator and the lock indicators.
// G6..G9 and the indicators are never enabled; D1..D6 follow the Flip state.
bool StartsDisabled(int controlId);

// D key number 1..6 of a control id, or 0.
int DKeyOfControl(int controlId);

}  // namespace vardex::ui
