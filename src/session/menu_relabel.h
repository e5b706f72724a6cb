// Menus are relabelled just before they are shown, by command number, from a pair table
// (command, language key). A command the menu does not hold is skipped without error.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// The Language menu: its title is "MENU_LANGUAGE" of the current language, and it lists the
// supported languages each by its own name ("LANG_NAME" of that language's file), in the order of
// those names: Deutsch, English, Español, Français, 简体中文 (language indexes).
inline constexpr std::string_view kLanguageMenuTitleKey = "MENU_LANGUAGE";
inline constexpr std::string_view kLanguageNameKey = "LANG_NAME";
inline constexpr int kLanguageMenuOrder[] = {1, 0, 3, 2, 4};

struct LanguageChoice {
  int languageIndex;
  std::u16string name;  // in its own language
  bool current;
};

// The items of the Language menu, in menu order, with the current language marked.
std::vector<LanguageChoice> LanguageChoices(const persistence::Language& language);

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
