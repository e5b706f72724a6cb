#include "duvizodu/desktop_notifier.h"

#include <systemd/sd-bus.h>
#include <time.h>

#include <cstring>
#include <string>

namespace vardex::duvizodu {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kObjectPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

using platform::os::LogLevel;

struct MessageUnref {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// sd-bus counts its time-outs in microseconds of CLOCK_MONOTONIC.
LoopClock::time_point FromMonotonicUsec(uint64_t usec) {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const auto nowUsec = static_cast<int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
  return LoopClock::now() + std::chrono::microseconds(static_cast<int64_t>(usec) - nowUsec);
}

// Builds the Notify call for request into message; a negative errno when it cannot be built (a
// text that is no valid UTF-8).
int BuildNotify(sd_bus* bus, const NotifyRequest& request, Message& message) {
  sd_bus_message* built = nullptr;
  int r = sd_bus_message_new_method_call(bus, &built, kService, kObjectPath, kInterface, "Notify");
  if (r < 0) return r;
  message.reset(built);
  // desktop-entry: the notification server groups, names and lets people silence the bubbles by
  // the tray utility's desktop entry (vardex-tolmar.desktop). No actions.
  return sd_bus_message_append(message.get(), "susssasa{sv}i", kAppName, request.replacesId,
                               kAppIcon, request.text.summary.c_str(), request.text.body.c_str(),
                               0u, 2u, "category", "s", request.text.category.c_str(),
                               "desktop-entry", "s", kDesktopEntry, kNotificationTimeoutMs);
}

}  // namespace

void DesktopNotifier::BusClose::operator()(sd_bus* bus) const {
  // Without flushing: a bus that takes no more data must not hold up the end.
  sd_bus_close_unref(bus);
}

DesktopNotifier::DesktopNotifier(bool busAvailable, EventLoop& loop, StderrLog log)
    : busAvailable_(busAvailable), log_(log) {
  loop.Add([this] { return Wait(); }, [this] { Process(); });
}

DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::Show(const NotificationText& text) {
  if (!busAvailable_) return;
  if (const auto request = slot_.Submit(text)) Send(*request);
}

void DesktopNotifier::Send(const NotifyRequest& request) {
  if (!bus_) {
    sd_bus* bus = nullptr;
    const int r = sd_bus_open_user(&bus);
    if (r < 0) {
      log_.Ui(LogLevel::Info,
              std::string("no session bus for notifications: ") + std::strerror(-r));
      // Nothing is in flight after all; what waits would meet the same closed bus.
      while (slot_.Finished(std::nullopt)) {
      }
      return;
    }
    bus_.reset(bus);
  }
  Message call;
  int r = BuildNotify(bus_.get(), request, call);
  if (r >= 0) {
    const sd_bus_message_handler_t onReply = [](sd_bus_message* reply, void* self,
                                                sd_bus_error* /*error*/) {
      static_cast<DesktopNotifier*>(self)->OnReply(reply);
      return 0;
    };
    r = sd_bus_call_async(bus_.get(), nullptr, call.get(), onReply, this, kCallTimeoutUsec);
  }
  if (r < 0) {
    FailedCall(std::strerror(-r));
    return;
  }
  awaitingReply_ = true;
}

void DesktopNotifier::FailedCall(const char* reason) {
  log_.Ui(LogLevel::Info, std::string(kService) + " did not show the notification: " + reason);
  Finish(std::nullopt);
}

void DesktopNotifier::Finish(std::optional<uint32_t> id) {
  awaitingReply_ = false;
  if (const auto next = slot_.Finished(id)) Send(*next);
}

void DesktopNotifier::OnReply(sd_bus_message* reply) {
  if (const sd_bus_error* failure = sd_bus_message_get_error(reply)) {
    FailedCall(failure->message ? failure->message : failure->name);
    return;
  }
  uint32_t id = 0;
  const int r = sd_bus_message_read(reply, "u", &id);
  if (r <= 0) {
    FailedCall(r < 0 ? std::strerror(-r) : "the reply holds no id");
    return;
  }
  Finish(id);
}

LoopWait DesktopNotifier::Wait() const {
  LoopWait wait;
  if (!bus_) return wait;
  const int events = sd_bus_get_events(bus_.get());
  if (events >= 0) {
    wait.fd = sd_bus_get_fd(bus_.get());
    wait.events = static_cast<short>(events);
  }
  uint64_t usec = 0;
  if (sd_bus_get_timeout(bus_.get(), &usec) >= 0 && usec != UINT64_MAX) {
    wait.due = FromMonotonicUsec(usec);
  }
  return wait;
}

void DesktopNotifier::Process() {
  if (!bus_) return;
  int r = 0;
  do {
    r = sd_bus_process(bus_.get(), nullptr);
  } while (r > 0);
  if (r == 0) return;
  // The connection is gone; a call still in flight was answered with an error before. The next
  // notification connects again.
  bus_.reset();
  if (awaitingReply_) FailedCall(std::strerror(-r));
}

}  // namespace vardex::duvizodu
