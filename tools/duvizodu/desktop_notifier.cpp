#include "duvizodu/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "platform/qt/log_categories.h"

namespace vardex::duvizodu {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kObjectPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// A service that has not answered by then is taken as absent.
constexpr int kCallTimeoutMs = 5000;

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

DesktopNotifier::DesktopNotifier(bool busAvailable, QObject* parent)
    : QObject(parent), busAvailable_(busAvailable) {}

void DesktopNotifier::Show(const NotificationText& text) {
  if (!busAvailable_) return;
  if (const auto request = slot_.Submit(text)) Send(*request);
}

void DesktopNotifier::Send(const NotifyRequest& request) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    qCInfo(platform::qt::UiLog()).noquote()
        << "no session bus for notifications:" << bus.lastError().message();
    // Nothing is in flight after all; what waits would meet the same closed bus.
    while (slot_.Finished(std::nullopt)) {
    }
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kObjectPath, kInterface, "Notify");
  // desktop-entry: the notification server groups, names and lets people silence the bubbles by
  // the tray utility's desktop entry (vardex-tolmar.desktop).
  const QVariantMap hints{{"category", FromUtf8(request.text.category)},
                          {"desktop-entry", QString::fromUtf8(kDesktopEntry)}};
  call << QString::fromUtf8(kAppName) << static_cast<uint>(request.replacesId)
       << QString::fromUtf8(kAppIcon) << FromUtf8(request.text.summary)
       << FromUtf8(request.text.body) << QStringList() << hints
       << static_cast<int>(kNotificationTimeoutMs);
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, &DesktopNotifier::OnReply);
}

void DesktopNotifier::OnReply(QDBusPendingCallWatcher* watcher) {
  watcher->deleteLater();
  const QDBusPendingReply<uint> reply = *watcher;
  std::optional<uint32_t> id;
  if (!reply.isError()) {
    id = reply.value();
  } else {
    qCInfo(platform::qt::UiLog()).noquote()
        << kService << "did not show the notification:" << reply.error().message();
  }
  if (const auto next = slot_.Finished(id)) Send(*next);
}

}  // namespace vardex::duvizodu
