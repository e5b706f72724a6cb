/*
 * Puts the texts of one language into menus: a pair table drives the relabelling of existing
 * items, and a fixed index order drives the list of languages.
 */
#include "session/menu_relabel.h"

namespace vardex::session {

int RelabelMenu(RelabelableMenu& menu, std::span<const MenuLabel> labels,
                const persistence::Language& language, int languageIndex) {
  int relabelled = 0;
  for (const MenuLabel& label : labels) {
    if (!menu.HasCommand(label.command)) continue;
    menu.SetCommandText(label.command, language.GetText(label.languageKey, languageIndex));
    ++relabelled;
  }
  return relabelled;
}

std::vector<LanguageChoice> LanguageChoices(const persistence::Language& language) {
  const int current = language.GetLanguageIndex();
  std::vector<LanguageChoice> choices;
  for (int index : kLanguageMenuOrder) {
    // The name is looked up with the entry's own index, not with the current one.
    choices.push_back({index, language.GetText(kLanguageNameKey, index), index == current});
  }
  return choices;
}

}  // namespace vardex::session
