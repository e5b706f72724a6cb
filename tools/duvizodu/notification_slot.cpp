#include "duvizodu/notification_slot.h"

#include <utility>

namespace vardex::duvizodu {

std::optional<NotifyRequest> NotificationSlot::Submit(NotificationText text) {
  if (inFlight_) {
    waiting_ = std::move(text);
    return std::nullopt;
  }
  inFlight_ = true;
  return NotifyRequest{std::move(text), shownId_};
}

std::optional<NotifyRequest> NotificationSlot::Finished(std::optional<uint32_t> id) {
  // A failed call keeps the last id: a service that comes back treats an id it does not know as
  // a new bubble.
  if (id && *id != 0) shownId_ = *id;
  inFlight_ = false;
  if (!waiting_) return std::nullopt;
  NotificationText next = std::move(*waiting_);
  waiting_.reset();
  return Submit(std::move(next));
}

}  // namespace vardex::duvizodu
