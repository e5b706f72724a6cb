// What the keyboard session tells a follower of the focused application (the application profile
// switcher) about the profile switches and about when it may switch. Called on the session's own
// thread only.
#pragma once

#include <string>

namespace vardex::session {

class ProfileFollower {
 public:
  virtual ~ProfileFollower() = default;
  // Something that made an application switch wait may have ended: a job ended, the edits were
  // applied or discarded, an editor closed.
  virtual void SessionSettled() = 0;
  // The user chose a profile by hand: a profile button, the profile menu or list, or the
  // keyboard's own profile key.
  virtual void ProfileSwitchedByHand(int profile) = 0;
  // The switch that SwitchProfileForApplication queued has ended.
  virtual void ApplicationSwitchEnded(int profile, const std::string& application, bool done) = 0;
};

}  // namespace vardex::session
