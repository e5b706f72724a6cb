/*
 * Keeps the tray icon's picture, tooltip and menu and hands them to the tray service. current_ is
 * the picture shown, with 0 for a removed icon, while base_ is the one RestoreBase goes back to
 * after a request. The menu holds the window's own actions, each carrying its text key as a
 * property, so Relabel can rename them in the current language without a table. The icon appears
 * with Create.
 */
#include "ui/main/tray_icon.h"

#include "platform/qt/icon_family.h"
#include "platform/qt/tray_service.h"
#include "skin/core/ini_source.h"
#include "skin/core/skin_catalogue.h"
#include "ui/main/control_ids.h"

#include <QAction>
#include <QByteArray>
#include <QFont>
#include <QMenu>

#include <array>
#include <string>

namespace vardex::ui {
namespace {

struct MenuItem {
  int command;
  const char* textKey;
};
// The order counts: the constructor makes the first item the default, and AddCommand inserts
// before the last.
constexpr std::array<MenuItem, 3> kMenuItems = {{
    {kMenuOpen, "MENU_11"},
    {kMenuAbout, "MENU_22"},
    {kMenuExit, "MENU_33"},
}};
// The language key of an item's text, kept on its action.
constexpr const char* kTextKeyProperty = "vardexTextKey";

}  // namespace

std::map<int, QIcon> LoadTrayPictures(const skin::IniSource& mainSkin,
                                      const std::filesystem::path& skinFolder) {
  const std::pair<int, const char*> keys[] = {{kTrayPictureDisconnected, "TrayDisconnected"},
                                              {kTrayPictureConnected, "TrayConnected"},
                                              {kTrayPictureRequest, "TrayRequest"}};
  std::map<int, QIcon> pictures;
  for (const auto& [id, key] : keys) {
    const std::string name = mainSkin.GetString(skin::kScreenSection, key, "");
    // An empty name must not reach the join, since joining it to skinFolder would name the folder
    // itself.
    pictures[id] = name.empty() ? QIcon() : platform::qt::LoadIconFamily(skinFolder / name);
  }
  return pictures;
}

TrayIcon::TrayIcon(platform::qt::TrayService& tray, std::map<int, QIcon> pictures, TextLookup texts,
                   ActionLookup actions, QObject* parent)
    : QObject(parent),
      tray_(tray),
      pictures_(std::move(pictures)),
      texts_(std::move(texts)),
      actions_(std::move(actions)),
      menu_(std::make_unique<QMenu>()) {
  for (const MenuItem& item : kMenuItems) {
    QAction* action = actions_(item.command);
    action->setData(item.command);
    action->setProperty(kTextKeyProperty, QByteArray(item.textKey));
    menu_->addAction(action);
  }
  // The first item is the default one (what a double-click does), shown bold.
  QAction* first = menu_->actions().front();
  QFont bold = first->font();
  bold.setBold(true);
  first->setFont(bold);
  menu_->setDefaultAction(first);
  connect(menu_.get(), &QMenu::aboutToShow, this, &TrayIcon::Relabel);
  connect(&tray_, &platform::qt::TrayService::Activated, actions_(kMenuOpen), &QAction::trigger);
  // The service has added the icon to the new tray; make sure it shows the picture of now.
  connect(&tray_, &platform::qt::TrayService::TrayReturned, this, [this] {
    if (current_ != 0) tray_.SetPicture(pictures_[current_]);
  });
  Relabel();
}

// The service keeps a guarded pointer to the menu, so it may outlive the icon.
TrayIcon::~TrayIcon() = default;

// Leaves base_ alone and keeps a tooltip given earlier through SetTooltip; the default text is
// fetched only when none is set.
void TrayIcon::Create() {
  current_ = kTrayPictureDisconnected;
  tray_.SetMenu(menu_.get());
  if (tooltip_.isEmpty()) tooltip_ = texts_("KEYBOARD_TRAY_DESC");
  tray_.Show(pictures_[current_], tooltip_);
}

void TrayIcon::SetTooltip(const QString& text) {
  tooltip_ = text;
  if (current_ != 0) tray_.Show(pictures_[current_], tooltip_);
}

void TrayIcon::Remove() {
  tray_.Hide();
  current_ = 0;
}

// After SetBase(141), ShowRequest shows 142 and RestoreBase goes back to 141.
void TrayIcon::SetBase(int iconId) {
  base_ = iconId;
  Show(iconId);
}

void TrayIcon::RestoreBase() { Show(base_); }

void TrayIcon::ShowRequest() { Show(kTrayPictureRequest); }

QMenu& TrayIcon::Menu() { return *menu_; }

void TrayIcon::Show(int iconId) {
  if (iconId == current_) return;
  current_ = iconId;
  // For an id without a picture the map lookup adds a null icon and passes that on.
  tray_.SetPicture(pictures_[iconId]);
}

// With Open, About and Exit in the menu, the new action lands third. The menu does not take
// ownership of it.
void TrayIcon::AddCommand(QAction* action, const char* textKey) {
  action->setProperty(kTextKeyProperty, QByteArray(textKey));
  menu_->insertAction(menu_->actions().back(), action);
  Relabel();
}

// These are the window's own actions, so a new text shows wherever else they are used.
void TrayIcon::Relabel() {
  for (QAction* action : menu_->actions()) {
    action->setText(texts_(action->property(kTextKeyProperty).toByteArray().constData()));
  }
}

}  // namespace vardex::ui
