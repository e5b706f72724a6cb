/*
 * Turns focus changes into profile switches through a chain of states. FocusChanged parks a window
 * in candidate_, SettleElapsed moves it to settled_, Decide derives wanted_ from it, and TrySend
 * hands that to the session and sets inFlight_. A wish that cannot go out yet stays in wanted_
 * until SessionSettled or ApplicationSwitchEnded runs TrySend again. The fields have no lock, so
 * all calls must come on one thread.
 */
#include "session/app_profile_switcher.h"

#include <algorithm>

#include "session/keyboard_session.h"

namespace vardex::session {
namespace {

// Two windows belong to one application when their ids agree (letter case aside); the title
// does not count.
bool SameApplication(const platform::focus::FocusedWindow& a,
                     const platform::focus::FocusedWindow& b) {
  const auto lower = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
  };
  // Ids are compared by position, so the same ids in another order count as another application.
  if (a.ids.size() != b.ids.size()) return false;
  for (size_t i = 0; i < a.ids.size(); ++i) {
    if (lower(a.ids[i]) != lower(b.ids[i])) return false;
  }
  return true;
}

}  // namespace

AppProfileSwitcher::AppProfileSwitcher(KeyboardSession& session, SettleDelay& delay,
                                       std::chrono::milliseconds settle)
    : session_(session), delay_(delay), settle_(settle) {
  session_.SetProfileFollower(this);
}

AppProfileSwitcher::~AppProfileSwitcher() {
  session_.SetProfileFollower(nullptr);
  delay_.Disarm();
}

void AppProfileSwitcher::SetRules(AppRules rules) {
  const bool turnedOn = rules.enabled && !rules_.enabled;
  rules_ = std::move(rules);
  if (!rules_.enabled) {
    wanted_.reset();
    candidate_.reset();
    delay_.Disarm();
    return;
  }
  // A hold left from before the rules were turned off must not block the first decision.
  if (turnedOn) {
    heldByHand_ = false;
    heldFor_.reset();
  }
  // With a candidate still settling, SettleElapsed decides soon, by the new rules.
  if (settled_ && !candidate_) Decide();
}

void AppProfileSwitcher::FocusChanged(platform::focus::FocusedWindow window) {
  if (!rules_.enabled) {
    // Remembered only, so that turning the rules on decides the window in front at once.
    settled_ = std::move(window);
    return;
  }
  candidate_ = std::move(window);
  delay_.Arm(settle_);
}

void AppProfileSwitcher::SettleElapsed() {
  if (!candidate_ || !rules_.enabled) return;
  // Only a settled window ends the hold: passing through a terminal and back to the held
  // application within the settle time keeps it.
  if (heldByHand_ && (!heldFor_ || !SameApplication(*heldFor_, *candidate_))) {
    heldByHand_ = false;
    heldFor_.reset();
  }
  settled_ = std::move(candidate_);
  // Moving from an optional leaves it engaged, so it needs the reset to count as empty.
  candidate_.reset();
  Decide();
}

void AppProfileSwitcher::Decide() {
  if (heldByHand_ || !settled_) return;
  const AppDecision decision = DecideProfile(rules_, *settled_);
  if (decision.profile == kLeaveProfile) {
    // Withdraws a wish still waiting from the window before.
    wanted_.reset();
    return;
  }
  wanted_ = Wish{decision.profile, settled_->Name()};
  TrySend();
}

void AppProfileSwitcher::TrySend() {
  if (!wanted_ || inFlight_ || !rules_.enabled) return;
  if (!session_.ReadyForApplicationSwitch()) return;  // SessionSettled tries again
  if (session_.Active().Get() == wanted_->profile) {
    wanted_.reset();  // the keyboard is there already
    return;
  }
  Wish wish = std::move(*wanted_);
  wanted_.reset();
  inFlight_ = session_.SwitchProfileForApplication(wish.profile, wish.application);
  // The session refused, so the wish is put back for the next try.
  if (!inFlight_) wanted_ = std::move(wish);
}

void AppProfileSwitcher::SessionSettled() { TrySend(); }

void AppProfileSwitcher::ProfileSwitchedByHand(int /*profile*/) {
  if (!rules_.enabled) return;
  heldByHand_ = true;
  // A window still settling takes the hold, or its own settling would end the hold at once.
  heldFor_ = candidate_ ? candidate_ : settled_;
  wanted_.reset();
}

void AppProfileSwitcher::ApplicationSwitchEnded(int profile, const std::string& application,
                                                bool done) {
  inFlight_ = false;
  if (done && listener_) listener_(profile, application);
  TrySend();
}

}  // namespace vardex::session
