// Desktop notifications over the session bus (org.freedesktop.Notifications "Notify"). Without a
// bus or a notification service nothing is shown and nothing is said: the companion keeps
// watching.
#pragma once

#include <QObject>

#include "duvizodu/notification_slot.h"
#include "duvizodu/notification_texts.h"

class QDBusPendingCallWatcher;

namespace vardex::duvizodu {

inline constexpr const char* kAppName = "Vardex Tolmar";
inline constexpr const char* kAppIcon = "vardex-tolmar";
// The tray utility's desktop entry, without ".desktop" (the "desktop-entry" hint).
inline constexpr const char* kDesktopEntry = "vardex-tolmar";
inline constexpr int kNotificationTimeoutMs = 4000;

class DesktopNotifier : public QObject {
  Q_OBJECT

 public:
  // busAvailable false: every Show is dropped (no session bus to reach).
  explicit DesktopNotifier(bool busAvailable, QObject* parent = nullptr);

  // Shows text in our bubble, replacing what it showed before. Returns at once.
  void Show(const NotificationText& text);

 private:
  void Send(const NotifyRequest& request);
  void OnReply(QDBusPendingCallWatcher* watcher);

  bool busAvailable_;
  NotificationSlot slot_;
};

}  // namespace vardex::duvizodu
