// The program's icon in the desktop's notification area (system tray): a picture, a tooltip, a
// context menu the caller owns, and its activation (a click). Desktops restart their tray (a panel
// crash, a session change); the service notices the tray coming back and adds the icon again.
#pragma once

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "platform/qt/x11_tray_announcements.h"

class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace vardex::platform::qt {

class TrayService : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Whether the desktop offers a tray right now; without one, Show still records the icon and it
  // appears when a tray comes.
  virtual bool IsAvailable() const = 0;
  // Shows the icon with this picture and tooltip (again, if it was shown).
  virtual void Show(const QIcon& picture, const QString& toolTip) = 0;
  // Replaces the picture of the shown (or next shown) icon.
  virtual void SetPicture(const QIcon& picture) = 0;
  // The menu opened by the context click; the caller keeps ownership and relabels it in
  // QMenu::aboutToShow. Null: no menu.
  virtual void SetMenu(QMenu* menu) = 0;
  virtual void Hide() = 0;
  virtual bool IsShown() const = 0;

 signals:
  // The icon was activated: a click on a StatusNotifierItem tray (which reports no double-click),
  // a click or double-click on a legacy tray. One double-click activates once.
  void Activated();
  // The tray became available after having been gone (or absent at start). A shown icon has
  // already been added to it again when this is emitted.
  void TrayReturned();
};

class QtTrayService final : public TrayService {
  Q_OBJECT

 public:
  using Availability = std::function<bool()>;
  // How often the tray is asked when the desktop gives no event for it coming and going.
  static constexpr int kFallbackPollMs = 5000;
  // The name a StatusNotifierItem host (the D-Bus tray) owns on the session bus.
  static constexpr const char* kStatusNotifierWatcher = "org.kde.StatusNotifierWatcher";

  // The tray's coming and going is learned from events: the StatusNotifier host's name on `bus`,
  // and a legacy X11 tray's announcement on the X connection. Only with neither (no session bus
  // and no X server) is the tray asked every kFallbackPollMs while the icon is shown.
  // `availability` replaces the desktop query and `pollMs` > 0 forces asking at that period
  // (tests).
  explicit QtTrayService(QObject* parent = nullptr, Availability availability = {}, int pollMs = 0,
                         QDBusConnection bus = QDBusConnection::sessionBus());
  ~QtTrayService() override;

  bool IsAvailable() const override;
  void Show(const QIcon& picture, const QString& toolTip) override;
  void SetPicture(const QIcon& picture) override;
  void SetMenu(QMenu* menu) override;
  void Hide() override;
  bool IsShown() const override;

  // The icon underneath, for tests and for the desktop's balloon messages.
  QSystemTrayIcon& Icon() { return *icon_; }
  // Whether the tray is asked on a timer (no event tells of it).
  bool Polls() const { return pollMs_ > 0; }

 private slots:
  // The tray may have come or gone: ask once.
  void Recheck();

 private:
  bool WatchTrayEvents(QDBusConnection bus);

  QSystemTrayIcon* icon_;
  QTimer* poll_;
  QElapsedTimer lastTrigger_;
  Availability availability_;
  bool wasAvailable_;
  int pollMs_ = 0;
  std::unique_ptr<X11TrayAnnouncements> x11Trays_;
};

}  // namespace vardex::platform::qt
