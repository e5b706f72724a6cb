// The application profiles at work: the keyboard's on-board profile follows the application in
// focus, by the rules of app_rules.h.
//
// A focus change counts once the focus has stayed for the settle time (300 ms), so that running
// through windows with alt-tab sends nothing. The switch then waits while the session is not
// ready (a job runs, edits are pending, an editor is open) and goes out once it is; while it
// waits, a newer wish replaces it, so only the last wanted profile is sent. A profile the user
// chooses by hand holds until the focused application changes again. The switch itself is the
// profile button's (KeyboardSession::SwitchProfileForApplication).
//
// Everything runs on the session's own thread: focus changes are posted there by the caller.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/focus/focus_source.h"
#include "session/app_rules.h"
#include "session/profile_follower.h"

namespace vardex::session {

class KeyboardSession;

// One delayed call at a time, on the session's thread: Arm starts it anew, Disarm drops it.
class SettleDelay {
 public:
  virtual ~SettleDelay() = default;
  virtual void Arm(std::chrono::milliseconds delay) = 0;
  virtual void Disarm() = 0;
};

inline constexpr std::chrono::milliseconds kFocusSettleTime{300};

class AppProfileSwitcher final : public ProfileFollower {
 public:
  // Told after each application switch that the keyboard took: the profile (0..2) and the
  // application's name.
  using SwitchListener = std::function<void(int profile, const std::string& application)>;

  // The delay calls SettleElapsed when it runs out. Registers itself as the session's follower.
  AppProfileSwitcher(KeyboardSession& session, SettleDelay& delay,
                     std::chrono::milliseconds settle = kFocusSettleTime);
  ~AppProfileSwitcher() override;
  AppProfileSwitcher(const AppProfileSwitcher&) = delete;
  AppProfileSwitcher& operator=(const AppProfileSwitcher&) = delete;

  // New rules (the file read again, the dialog applied, the switch turned on or off). Turned
  // on, or with other rules, the window focused now is decided at once (a hand switch still
  // holds); turned off, a waiting switch is dropped.
  void SetRules(AppRules rules);
  const AppRules& Rules() const { return rules_; }
  bool Enabled() const { return rules_.enabled; }
  void SetSwitchListener(SwitchListener listener) { listener_ = std::move(listener); }

  // The desktop's focus moved (on the session's thread).
  void FocusChanged(platform::focus::FocusedWindow window);
  // The settle delay ran out.
  void SettleElapsed();

  // What the switcher holds, for tests and the dialog.
  const std::optional<platform::focus::FocusedWindow>& Focused() const { return settled_; }
  bool HeldByHand() const { return heldByHand_; }
  bool SwitchWaiting() const { return wanted_.has_value(); }

  // ProfileFollower
  void SessionSettled() override;
  void ProfileSwitchedByHand(int profile) override;
  void ApplicationSwitchEnded(int profile, const std::string& application, bool done) override;

 private:
  struct Wish {
    int profile;
    std::string application;
  };
  void Decide();
  void TrySend();

  KeyboardSession& session_;
  SettleDelay& delay_;
  std::chrono::milliseconds settle_;
  AppRules rules_;
  SwitchListener listener_;
  std::optional<platform::focus::FocusedWindow> candidate_;  // not settled yet
  std::optional<platform::focus::FocusedWindow> settled_;
  std::optional<Wish> wanted_;
  bool heldByHand_ = false;
  // The window in front (settled or not) when the hand switch came: the hold ends when another
  // application settles.
  std::optional<platform::focus::FocusedWindow> heldFor_;
  bool inFlight_ = false;
};

}  // namespace vardex::session
