/*
 * Turns the session's profile menu description into Qt actions, using the same Rebuild at
 * construction and on each change signal.
 */
#include "ui/profiles/profile_menu.h"

#include <QAction>

namespace vardex::ui {

ProfileMenu::ProfileMenu(session::KeyboardSession& session)
    : changed_(session.Signals().profileMenuChanged.Connect(
          [this](const session::ProfileMenu& menu) { Rebuild(menu); })) {
  Rebuild(session::BuildProfileMenu(session.Profiles()));
}

void ProfileMenu::Rebuild(const session::ProfileMenu& menu) {
  // Also deletes the old actions, which the menu owns, so pointers to them must not be kept across
  // rebuilds.
  menu_.clear();
  for (const session::ProfileMenuItem& item : menu.items) {
    // Command 0 marks a separator, so no real item can use it.
    if (item.command == 0) {
      menu_.addSeparator();
      continue;
    }
    QAction* action = menu_.addAction(QString::fromStdU16String(item.text));
    action->setData(item.command);
    action->setCheckable(true);
    action->setChecked(item.checked);
  }
}

}  // namespace vardex::ui
