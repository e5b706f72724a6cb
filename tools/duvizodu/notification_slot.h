// The companion's one bubble. Each notification replaces the previous one of ours (the id the
// notification service gave it), so quick profile switches never pile up bubbles. One call is
// sent at a time, since the id of a call comes with its reply; what is announced meanwhile waits,
// and only the latest waiting one is sent.
#pragma once

#include <cstdint>
#include <optional>

#include "duvizodu/notification_texts.h"

namespace vardex::duvizodu {

struct NotifyRequest {
  NotificationText text;
  uint32_t replacesId = 0;  // 0: a new bubble
};

class NotificationSlot {
 public:
  // A notification to show: the request to send now, or nullopt when a call is in flight (it
  // then waits, taking the place of one that was waiting).
  std::optional<NotifyRequest> Submit(NotificationText text);
  // The call in flight ended: id is the service's id of the shown bubble, nullopt when the call
  // failed (no service). Returns the waiting request to send next, if any.
  std::optional<NotifyRequest> Finished(std::optional<uint32_t> id);

 private:
  bool inFlight_ = false;
  uint32_t shownId_ = 0;
  std::optional<NotificationText> waiting_;
};

}  // namespace vardex::duvizodu
