// What the companion announces, and when: the keyboard arriving or leaving, and the keyboard
// switching its on-board profile by itself.
#pragma once

#include <optional>

namespace vardex::duvizodu {

enum class KeyboardEvent {
  Connected,
  Disconnected,
  ProfileSwitched,
};

struct Announcement {
  KeyboardEvent event = KeyboardEvent::Connected;
  // ProfileSwitched only: the now active on-board profile 0..2, -1 when it could not be read.
  int profile = -1;
  bool operator==(const Announcement&) const = default;
};

// Turns presence observations into arrival and removal announcements. The first observation only
// sets the starting state: a keyboard that is already there when the companion starts (with the
// tray utility, usually at log-in) is not announced, and neither is its absence.
class PresenceTracker {
 public:
  std::optional<Announcement> Observe(bool present);

 private:
  std::optional<bool> present_;
};

// The announcement of a profile switch reported by the keyboard; profile as read from its device
// block (anything outside 0..2 counts as unknown).
Announcement ProfileSwitch(int profile);

}  // namespace vardex::duvizodu
