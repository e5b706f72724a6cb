/*
 * Reduces presence readings and raw profile numbers to announcements of actual changes and
 * in-range profiles.
 */
#include "duvizodu/announcements.h"

#include "device/device_link.h"

namespace vardex::duvizodu {

std::optional<Announcement> PresenceTracker::Observe(bool present) {
  // Saved before present_ is overwritten: readings true, true, false give nothing, nothing,
  // Disconnected.
  const std::optional<bool> before = present_;
  present_ = present;
  if (!before || *before == present) return std::nullopt;
  return Announcement{present ? KeyboardEvent::Connected : KeyboardEvent::Disconnected, -1};
}

Announcement ProfileSwitch(int profile) {
  const bool known = profile >= 0 && profile < device::kMaxProfiles;
  return Announcement{KeyboardEvent::ProfileSwitched, known ? profile : -1};
}

}  // namespace vardex::duvizodu
