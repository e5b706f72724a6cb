/*
 * Builds one checkable action for each language and reports a choice through the Chosen signal,
 * without changing the language itself. Relabel runs at construction and each time the menu is
 * about to show, reading the texts from the Language object, which must outlive the menu.
 */
#include "ui/main/language_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "persistence/language.h"
#include "session/menu_relabel.h"

namespace vardex::ui {

LanguageMenu::LanguageMenu(const persistence::Language& language, QObject* parent)
    : QObject(parent), language_(language), menu_(std::make_unique<QMenu>()) {
  menu_->setObjectName(QStringLiteral("language-menu"));
  group_ = new QActionGroup(this);
  group_->setExclusive(true);
  for (const int index : session::kLanguageMenuOrder) {
    auto* action = new QAction(this);
    action->setObjectName(QStringLiteral("language-%1").arg(index));
    action->setCheckable(true);
    action->setData(index);
    group_->addAction(action);
    menu_->addAction(action);
    choices_[index] = action;
    // triggered does not fire on setChecked, so Relabel can move the check mark without emitting
    // Chosen.
    connect(action, &QAction::triggered, this, [this, index] { emit Chosen(index); });
  }
  connect(menu_.get(), &QMenu::aboutToShow, this, &LanguageMenu::Relabel);
  Relabel();
}

LanguageMenu::~LanguageMenu() = default;

QAction* LanguageMenu::Choice(int languageIndex) const {
  const auto it = choices_.find(languageIndex);
  return it == choices_.end() ? nullptr : it->second;
}

void LanguageMenu::Relabel() {
  menu_->setTitle(QString::fromStdU16String(
      language_.GetText(session::kLanguageMenuTitleKey, language_.GetLanguageIndex())));
  for (const session::LanguageChoice& choice : session::LanguageChoices(language_)) {
    // at() throws unless the language had an action created from kLanguageMenuOrder, so both lists
    // must agree.
    QAction* action = choices_.at(choice.languageIndex);
    action->setText(QString::fromStdU16String(choice.name));
    action->setChecked(choice.current);
  }
}

}  // namespace vardex::ui
