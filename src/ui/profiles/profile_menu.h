// The profile menu the main window keeps: item 9000 ("DEFAULT_PROFILE_NAME"), a separator and
// one item per on-board profile slot (9001..9003), the active profile's item checked. Nothing
// opens it; its items' texts label the profile manager button.
#pragma once

#include <QMenu>

#include "session/profile_manager.h"

namespace vardex::ui {

class ProfileMenu final {
 public:
  // Removes every item and fills the menu from `menu`; each action carries its command as data.
  void Rebuild(const session::ProfileMenu& menu);
  QMenu& Menu() { return menu_; }

 private:
  QMenu menu_;
};

}  // namespace vardex::ui
