// Plugs the profile list dialog and the profile menu into the main window: the profile manager
// button opens the dialog, the profile switch asks it for unapplied changes and ticks its row,
// and every rebuilt profile menu lands in `menu`.
#pragma once

namespace vardex::ui {

class MainWindow;
class ProfileListDialog;
class ProfileMenu;

// Both objects must outlive the window's use of them (until its exit sequence has run). The
// menu is filled at once for the profile known now.
void PlugInProfileList(MainWindow& window, ProfileListDialog& dialog, ProfileMenu& menu);

}  // namespace vardex::ui
