#include "platform/qt/tray_service.h"

#include <QApplication>
#include <QDBusServiceWatcher>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace vardex::platform::qt {

QtTrayService::QtTrayService(QObject* parent, Availability availability, int pollMs,
                             QDBusConnection bus)
    : TrayService(parent),
      icon_(new QSystemTrayIcon(this)),
      poll_(new QTimer(this)),
      availability_(availability ? std::move(availability)
                                 : Availability(&QSystemTrayIcon::isSystemTrayAvailable)),
      wasAvailable_(availability_()) {
  const bool events = WatchTrayEvents(std::move(bus));
  pollMs_ = pollMs > 0 ? pollMs : (events ? 0 : kFallbackPollMs);
  poll_->setInterval(pollMs_);
  connect(poll_, &QTimer::timeout, this, &QtTrayService::Recheck);
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::Trigger) {
      lastTrigger_.start();
      emit Activated();
    } else if (why == QSystemTrayIcon::DoubleClick) {
      // A legacy tray reports the first click of a double-click as a trigger already.
      const bool followsTrigger =
          lastTrigger_.isValid() && lastTrigger_.elapsed() <= QApplication::doubleClickInterval();
      if (!followsTrigger) emit Activated();
    }
  });
}

QtTrayService::~QtTrayService() = default;

bool QtTrayService::IsAvailable() const { return availability_(); }

void QtTrayService::Show(const QIcon& picture, const QString& toolTip) {
  icon_->setIcon(picture);
  icon_->setToolTip(toolTip);
  icon_->show();
  if (pollMs_ > 0) poll_->start();
}

void QtTrayService::SetPicture(const QIcon& picture) { icon_->setIcon(picture); }

void QtTrayService::SetMenu(QMenu* menu) { icon_->setContextMenu(menu); }

void QtTrayService::Hide() {
  poll_->stop();
  icon_->hide();
}

bool QtTrayService::IsShown() const { return icon_->isVisible(); }

bool QtTrayService::WatchTrayEvents(QDBusConnection bus) {
  // A StatusNotifier host (the D-Bus tray) comes and goes with its name on the session bus; a
  // legacy X11 tray announces itself to the root window. Each is an event where it exists.
  bool watched = false;
  if (bus.isConnected()) {
    auto* watcher = new QDBusServiceWatcher(QString::fromLatin1(kStatusNotifierWatcher), bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &QtTrayService::Recheck);
    watched = true;
  }
  x11Trays_ = X11TrayAnnouncements::Install([this] {
    // A new X11 tray knows nothing of the icons of its predecessor, seen gone or not.
    wasAvailable_ = false;
    QMetaObject::invokeMethod(this, &QtTrayService::Recheck, Qt::QueuedConnection);
  });
  return watched || x11Trays_ != nullptr;
}

void QtTrayService::Recheck() {
  const bool available = availability_();
  const bool returned = available && !wasAvailable_;
  wasAvailable_ = available;
  if (!returned) return;
  // A new tray knows nothing of icons added to its predecessor: add ours again.
  if (icon_->isVisible()) {
    icon_->hide();
    icon_->show();
  }
  emit TrayReturned();
}

}  // namespace vardex::platform::qt
