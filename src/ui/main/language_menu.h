// The Language menu of the backup menu and of the tray menu (one menu shown in both): the
// supported languages by their own names, the current one checked. Choosing one tells the window,
// which stores the choice and relabels everything open. The items are renamed and checked afresh
// each time the menu opens.
#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <memory>

class QAction;
class QActionGroup;
class QMenu;

namespace vardex::persistence {
class Language;
}

namespace vardex::ui {

class LanguageMenu final : public QObject {
  Q_OBJECT

 public:
  explicit LanguageMenu(const persistence::Language& language, QObject* parent = nullptr);
  ~LanguageMenu() override;

  QMenu& Menu() { return *menu_; }
  // The item of the language at a language index (0..4); null for another index.
  QAction* Choice(int languageIndex) const;
  // Title in the current language, names in their own, the current language checked.
  void Relabel();

 signals:
  void Chosen(int languageIndex);

 private:
  const persistence::Language& language_;
  std::unique_ptr<QMenu> menu_;
  QActionGroup* group_ = nullptr;
  std::map<int, QAction*> choices_;
};

}  // namespace vardex::ui
