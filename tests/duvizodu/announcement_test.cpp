// What the companion announces on which event, in which words, and how its bubble is replaced.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "duvizodu/announcements.h"
#include "duvizodu/notification_slot.h"
#include "duvizodu/notification_texts.h"
#include "keys/language_texts.h"

namespace vardex::duvizodu {
namespace {

// No profile belongs to these two events, so the second field holds -1, the same value
// ProfileSwitch gives for a profile number it does not keep.
constexpr Announcement kConnected{KeyboardEvent::Connected, -1};
constexpr Announcement kDisconnected{KeyboardEvent::Disconnected, -1};

TEST(PresenceTracker, AnnouncesChangesButNotTheStartingState) {
  struct Case {
    std::vector<bool> observed;
    std::vector<Announcement> announced;
  };
  // The first observation only sets the baseline, and a repeated value adds nothing: true, false,
  // false, true yields one disconnect at the second step and one connect at the fourth.
  const std::vector<Case> cases{
      {{true}, {}},  // present at start: the log-in case, no bubble
      {{false}, {}},
      {{true, true, true}, {}},
      {{false, true}, {kConnected}},
      {{true, false, false, true}, {kDisconnected, kConnected}},
      {{false, false, true, true, false}, {kConnected, kDisconnected}},
  };
  for (const Case& c : cases) {
    // Each case needs its own tracker. A shared one would carry over the last state, so the lone
    // false of the second case would count as a disconnect after the first case's true.
    PresenceTracker tracker;
    std::vector<Announcement> announced;
    for (const bool present : c.observed) {
      if (const auto a = tracker.Observe(present)) announced.push_back(*a);
    }
    EXPECT_EQ(announced, c.announced) << "case with " << c.observed.size() << " observations";
  }
}

TEST(ProfileSwitch, KeepsOnlyProfilesTheKeyboardHas) {
  // Profile numbers are zero-based. 0 and 2 pass through, while 3 and 255 lie past the last
  // profile and become -1, which is also left as it is.
  for (const auto& [read, announced] :
       std::vector<std::pair<int, int>>{{0, 0}, {2, 2}, {-1, -1}, {3, -1}, {255, -1}}) {
    EXPECT_EQ(ProfileSwitch(read), (Announcement{KeyboardEvent::ProfileSwitched, announced}))
        << read;
  }
}

TEST(ComposeNotification, TakesLanguageTextsAndFallsBackToEnglish) {
  // The table is incomplete on purpose. The fallback works text by text, so one bubble may pair a
  // German summary with an English body, and an entry that is present but empty counts as missing.
  keys::MapLanguageTexts german({{"PROFILE_2", u"Profil 2"},
                                 {"MAIN_NO_DEVICE_PROMPT", u"Keine Tastatur angeschlossen."},
                                 {"NOTIFY_DISCONNECTED", u"Tastatur getrennt"},
                                 {"NOTIFY_UNKNOWN_PROFILE", u"Profil gewechselt"},
                                 {"KEYBOARD_TRAY_DESC", u""}});  // present but left empty
  const keys::MapLanguageTexts none;
  struct Case {
    Announcement announcement;
    // Held by reference, so both tables must outlive the case list; they are locals declared
    // before it.
    const keys::LanguageTexts& texts;
    NotificationText expected;
  };
  // The number in the text is one above the index: ProfileSwitch(1) looks up PROFILE_2. For -1 no
  // number can be named, so a text of its own is used.
  const std::vector<Case> cases{
      {kConnected, german, {"Keyboard connected", "Vardex Tolmar keyboard", "device.added"}},
      {kDisconnected,
       german,
       {"Tastatur getrennt", "Keine Tastatur angeschlossen.", "device.removed"}},
      {kDisconnected,
       none,
       {"Keyboard disconnected", "No Vardex Tolmar keyboard is connected.", "device.removed"}},
      {ProfileSwitch(1),
       german,
       {"Profil 2", "The keyboard switched to this on-board profile.", "device"}},
      {ProfileSwitch(2),
       german,  // "PROFILE_3" missing: "#Error" never reaches the desktop
       {"Profile 3", "The keyboard switched to this on-board profile.", "device"}},
      {ProfileSwitch(-1),
       german,
       {"Profil gewechselt", "The keyboard switched its on-board profile.", "device"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComposeNotification(c.announcement, c.texts), c.expected)
        << c.expected.summary << " / " << c.expected.body;
  }
}

TEST(NotificationTexts, ApplicationSwitchNamesTheApplication) {
  const keys::MapLanguageTexts none;
  EXPECT_EQ(
      ComposeApplicationSwitch(2, "Steam", none),
      (NotificationText{"Profile 3", "Switched for the application in focus: Steam", "device"}));
  // The name follows the full-width colon directly, while the English sentence has a space before
  // it.
  const keys::MapLanguageTexts chinese(
      {{"PROFILE_3", u"配置 3"}, {"NOTIFY_APPLICATION_SWITCHED", u"已为当前焦点应用程序切换："}});
  EXPECT_EQ(ComposeApplicationSwitch(2, "Steam", chinese),
            (NotificationText{"配置 3", "已为当前焦点应用程序切换：Steam", "device"}));
}

NotificationText Text(const std::string& summary) { return {summary, "", "device"}; }

TEST(NotificationSlot, EachBubbleReplacesTheLastOneShown) {
  NotificationSlot slot;
  const auto first = slot.Submit(Text("a"));
  ASSERT_TRUE(first);
  // An id of 0 replaces nothing, so the desktop opens a new bubble.
  EXPECT_EQ(first->replacesId, 0u);
  EXPECT_FALSE(slot.Finished(17u));
  const auto second = slot.Submit(Text("b"));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->replacesId, 17u);
  // A failed call (the service went away) keeps the id; a service that comes back treats an id
  // it does not know as a new bubble.
  EXPECT_FALSE(slot.Finished(std::nullopt));
  // That this is sent at once shows that a failed call also ends the one in flight; otherwise the
  // text would be held back.
  const auto third = slot.Submit(Text("c"));
  ASSERT_TRUE(third);
  EXPECT_EQ(third->replacesId, 17u);
}

TEST(NotificationSlot, QuickSwitchesSendOnlyTheLatestOnceTheCallInFlightEnds) {
  NotificationSlot slot;
  ASSERT_TRUE(slot.Submit(Text("Profile 1")));
  EXPECT_FALSE(slot.Submit(Text("Profile 2")));  // waits for the first call's id
  EXPECT_FALSE(slot.Submit(Text("Profile 3")));  // takes the waiting one's place
  // Finished does two things here: it stores the id 5 and hands out the waiting text, which is
  // then the call in flight.
  const auto next = slot.Finished(5u);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->text.summary, "Profile 3");
  EXPECT_EQ(next->replacesId, 5u);  // the id of the reply that just came
  // Ends that second call with nothing waiting. Without this step the submission below would be
  // held instead of sent.
  EXPECT_FALSE(slot.Finished(5u));
  EXPECT_TRUE(slot.Submit(Text("Profile 1")));  // nothing in flight: sent at once
}

}  // namespace
}  // namespace vardex::duvizodu
