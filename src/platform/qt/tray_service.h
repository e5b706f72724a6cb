// The program's icon in the desktop's notification area (system tray): a picture, a tooltip, a
// context menu the caller owns, and its activation (a click). Desktops restart their tray (a panel
// crash, a session change); the service notices the tray coming back and adds the icon again.
#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>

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
  static constexpr int kPollMs = 5000;

  // `availability` replaces the desktop query (tests); the tray is polled every `pollMs` while
  // the icon is shown, an idle cost of one cheap query per period.
  explicit QtTrayService(QObject* parent = nullptr, Availability availability = {},
                         int pollMs = kPollMs);
  ~QtTrayService() override;

  bool IsAvailable() const override;
  void Show(const QIcon& picture, const QString& toolTip) override;
  void SetPicture(const QIcon& picture) override;
  void SetMenu(QMenu* menu) override;
  void Hide() override;
  bool IsShown() const override;

  // The icon underneath, for tests and for the desktop's balloon messages.
  QSystemTrayIcon& Icon() { return *icon_; }

 private:
  void Poll();

  QSystemTrayIcon* icon_;
  QTimer* poll_;
  QElapsedTimer lastTrigger_;
  Availability availability_;
  bool wasAvailable_;
};

}  // namespace vardex::platform::qt
