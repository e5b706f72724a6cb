// Menus are relabelled just before they are shown, by command number, from a pair table
// (command, language key). A command the menu does not hold is skipped without error.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "persistence/language.h"

namespace vardex::session {

struct MenuLabel {
  int command;
  std::string_view languageKey;
};

// Tray menu: open, about, exit.
inline constexpr MenuLabel kTrayMenuLabels[] = {
    {32771, "MENU_11"}, {32773, "MENU_22"}, {32774, "MENU_33"}};
// Backup menu: restore, backup, about, and the fourth item.
inline constexpr MenuLabel kBackupMenuLabels[] = {
    {32776, "MENU_1"}, {32777, "MENU_2"}, {32773, "MENU_3"}, {32779, "MENU_4"}};

// What relabelling needs of a menu; the window layer implements it over its menu object.
class RelabelableMenu {
 public:
  virtual ~RelabelableMenu() = default;
  virtual bool HasCommand(int command) const = 0;
  virtual void SetCommandText(int command, const std::u16string& text) = 0;
};

// Returns how many items were relabelled.
int RelabelMenu(RelabelableMenu& menu, std::span<const MenuLabel> labels,
                const persistence::Language& language, int languageIndex);

}  // namespace vardex::session
