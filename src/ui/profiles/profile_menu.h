// The profile menu the main window keeps: item 9000 ("DEFAULT_PROFILE_NAME"), a separator and
// one item per on-board profile slot (9001..9003), the active profile's item checked. Nothing
// opens it; its items' texts label the profile manager button. It follows the session: filled at
// once for the profile known now, and rebuilt with every profile menu the session shows.
#pragma once

#include <QMenu>

#include "session/keyboard_session.h"
#include "session/profile_manager.h"

namespace vardex::ui {

class ProfileMenu final {
 public:
  // The session must outlive the menu.
  explicit ProfileMenu(session::KeyboardSession& session);

  // Removes every item and fills the menu from `menu`; each action carries its command as data.
  void Rebuild(const session::ProfileMenu& menu);
  QMenu& Menu() { return menu_; }

 private:
  QMenu menu_;
  session::Subscription changed_;
};

}  // namespace vardex::ui
