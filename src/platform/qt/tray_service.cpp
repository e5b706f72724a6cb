#include "platform/qt/tray_service.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace vardex::platform::qt {

QtTrayService::QtTrayService(QObject* parent, Availability availability, int pollMs)
    : TrayService(parent),
      icon_(new QSystemTrayIcon(this)),
      poll_(new QTimer(this)),
      availability_(availability ? std::move(availability)
                                 : Availability(&QSystemTrayIcon::isSystemTrayAvailable)),
      wasAvailable_(availability_()) {
  poll_->setInterval(pollMs);
  connect(poll_, &QTimer::timeout, this, &QtTrayService::Poll);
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
  poll_->start();
}

void QtTrayService::SetPicture(const QIcon& picture) { icon_->setIcon(picture); }

void QtTrayService::SetMenu(QMenu* menu) { icon_->setContextMenu(menu); }

void QtTrayService::Hide() {
  poll_->stop();
  icon_->hide();
}

bool QtTrayService::IsShown() const { return icon_->isVisible(); }

void QtTrayService::Poll() {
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
