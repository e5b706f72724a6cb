// Desktop notifications over the session bus (org.freedesktop.Notifications "Notify"), sent
// without waiting: the bus is driven by the event loop. Without a bus or a notification service
// nothing is shown and nothing is said (with --verbose it is logged): the companion keeps
// watching.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "duvizodu/event_loop.h"
#include "duvizodu/notification_slot.h"
#include "duvizodu/notification_texts.h"
#include "duvizodu/stderr_log.h"

struct sd_bus;
struct sd_bus_message;

namespace vardex::duvizodu {

inline constexpr const char* kAppName = "Vardex Tolmar";
inline constexpr const char* kAppIcon = "vardex-tolmar";
// The tray utility's desktop entry, without ".desktop" (the "desktop-entry" hint).
inline constexpr const char* kDesktopEntry = "vardex-tolmar";
inline constexpr int32_t kNotificationTimeoutMs = 4000;
// A service that has not answered by then is taken as absent.
inline constexpr uint64_t kCallTimeoutUsec = 5'000'000;

class DesktopNotifier {
 public:
  // busAvailable false: every Show is dropped (no session bus to reach). The session bus is
  // connected on the first notification.
  DesktopNotifier(bool busAvailable, EventLoop& loop, StderrLog log);
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  // Shows text in our bubble, replacing what it showed before. Returns at once.
  void Show(const NotificationText& text);

 private:
  struct BusClose {
    void operator()(sd_bus* bus) const;
  };

  void Send(const NotifyRequest& request);
  // The call in flight ended (id: the bubble's, nullopt when it failed); sends what waits.
  void Finish(std::optional<uint32_t> id);
  void FailedCall(const char* reason);
  void OnReply(sd_bus_message* reply);
  LoopWait Wait() const;
  void Process();

  bool busAvailable_;
  StderrLog log_;
  NotificationSlot slot_;
  std::unique_ptr<sd_bus, BusClose> bus_;
  bool awaitingReply_ = false;
};

}  // namespace vardex::duvizodu
