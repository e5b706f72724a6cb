// The painted keyboard as assistive technology sees it: one group with an accessible button per
// part (key, G key, indicator, Flip control), each with the part's name, tooltip, place and
// state, and a press action that clicks it as the mouse does.
#pragma once

namespace vardex::ui {

// Installs the accessibility factory for KeyboardSurface (once per process; later calls do
// nothing).
void InstallKeyboardSurfaceAccessibility();

}  // namespace vardex::ui
