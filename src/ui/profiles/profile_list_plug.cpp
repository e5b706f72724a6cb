/*
 * Gives the main window callbacks into the profile list dialog and the profile menu, then builds
 * the menu once.
 */
#include "ui/profiles/profile_list_plug.h"

#include "ui/main/main_window.h"
#include "ui/profiles/profile_list_dialog.h"
#include "ui/profiles/profile_menu.h"

namespace vardex::ui {

void PlugInProfileList(MainWindow& window, ProfileListDialog& dialog, ProfileMenu& menu) {
  // The lambdas hold references, not copies, so they are valid just as long as both objects.
  window.SetProfileList({[&dialog] { dialog.Open(); }, [&dialog] { return dialog.Changed(); },
                         [&dialog](int slot) { dialog.SelectSlot(slot); },
                         [&menu](const session::ProfileMenu& built) { menu.Rebuild(built); }});
  menu.Rebuild(session::BuildProfileMenu(dialog.Profiles()));
}

}  // namespace vardex::ui
