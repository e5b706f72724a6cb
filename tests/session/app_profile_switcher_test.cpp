// The application profile switcher against the simulated keyboard, with focus changes fed by the
// test and the settle delay on a clock the test moves: which switches reach the keyboard for a
// run of focus changes, hand switches, edits and jobs.
#include "session/app_profile_switcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/command_protocol.h"
#include "device/consumer_report_reader.h"
#include "kbsim/sim_keyboard.h"
#include "kbsim/simulated_backend.h"
#include "persistence/user_data_folder.h"
#include "session/headless_key_buttons.h"
#include "session/keyboard_session.h"
#include "support/quiet_session_view.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace vardex::session {
namespace {

using namespace std::chrono_literals;
using platform::focus::FocusedWindow;

class QueueOwner final : public OwnerThread {
 public:
  void Post(std::function<void()> call) override {
    std::lock_guard<std::mutex> guard(mutex_);
    calls_.push_back(std::move(call));
  }
  void Pump() {
    for (;;) {
      std::function<void()> call;
      {
        std::lock_guard<std::mutex> guard(mutex_);
        if (calls_.empty()) return;
        call = std::move(calls_.front());
        calls_.pop_front();
      }
      call();
    }
  }
  template <typename Condition>
  bool PumpUntil(Condition condition) {
    return testing::WaitUntil([&] {
      Pump();
      return condition();
    });
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> calls_;
};

// The settle delay on the test's clock: it runs out when the test moves the clock past it.
class ManualDelay final : public SettleDelay {
 public:
  void Arm(std::chrono::milliseconds delay) override { due_ = now_ + delay; }
  void Disarm() override { due_.reset(); }
  // Moves the clock to `to`, running the delay at its time when it comes due on the way.
  void AdvanceTo(std::chrono::milliseconds to, const std::function<void()>& elapsed) {
    while (due_ && *due_ <= to) {
      now_ = *due_;
      due_.reset();
      elapsed();
    }
    now_ = std::max(now_, to);
  }

 private:
  std::chrono::milliseconds now_{0};
  std::optional<std::chrono::milliseconds> due_;
};

enum class Act {
  Focus,        // the window {ids, title} takes the focus
  Button,       // the profile button of `profile`
  KeyboardKey,  // the keyboard's own profile key to `profile`
  EditsOn,      // the user edits keys (changes pending)
  EditsOff,     // ... and applies or discards them
  JobStarts,    // a job is queued and stays unfinished until the next step that drains
};

struct Step {
  int atMs;
  Act act;
  FocusedWindow window{};
  int profile = 0;
  // Let the jobs run to their end before and after this step (false: they wait, the session
  // stays busy).
  bool drain = true;
};

Step Focus(int atMs, std::vector<std::string> ids, std::string title = {}, bool drain = true) {
  return {atMs, Act::Focus, {std::move(ids), std::move(title)}, 0, drain};
}
Step Do(int atMs, Act act, int profile = 0) { return {atMs, act, {}, profile, true}; }

struct SwitchCase {
  const char* name;
  int fallback;  // 0..2 or kLeaveProfile
  std::vector<Step> steps;
  // The application switches the keyboard took, in order: "application profile".
  std::vector<std::string> switches;
  int deviceBlockWrites;  // every profile switch on the wire, by application or by hand
  int finalProfile;
};

class AppProfileSwitcherTest : public ::testing::TestWithParam<SwitchCase> {
 protected:
  AppProfileSwitcherTest() {
    link_.readTimeoutMs = 50;
    link_.writeTimeoutMs = 200;
    persistence::EnsureUserDataFolder(paths_);
  }
  ~AppProfileSwitcherTest() override {
    switcher_.reset();
    if (session_) session_->Stop();
  }

  void Start(int fallback) {
    session_ = std::make_unique<KeyboardSession>(KeyboardSessionContext{
        link_, model_, language_, owner_, device::MonitorTiming{10ms, 10ms, 50ms}, 10ms, true});
    session_->AttachView(view_);
    switcher_ = std::make_unique<AppProfileSwitcher>(*session_, delay_);
    switcher_->SetSwitchListener([this](int profile, const std::string& application) {
      switches_.push_back(application + " " + std::to_string(profile + 1));
    });
    AppRules rules;
    rules.enabled = true;
    rules.fallback = fallback;
    rules.rules = {{"firefox", 1, ""}, {"steam", 2, ""}, {"xterm", 0, "vim"}};
    switcher_->SetRules(rules);
    session_->Start();
    ASSERT_TRUE(owner_.PumpUntil([&] { return session_->Connected() && Idle(); }));
    keyboard_->ResetStats();
  }
  bool Idle() const { return !session_->Busy() && session_->JobsPending() == 0; }
  bool Drain() {
    return owner_.PumpUntil([&] { return Idle(); });
  }
  void Advance(int toMs) {
    delay_.AdvanceTo(std::chrono::milliseconds(toMs), [this] { switcher_->SettleElapsed(); });
  }

  void Run(const Step& step) {
    switch (step.act) {
      case Act::Focus: switcher_->FocusChanged(step.window); break;
      case Act::Button: session_->ProfileButton(step.profile); break;
      case Act::KeyboardKey: {
        ASSERT_TRUE(keyboard_->SwitchProfile(step.profile));
        // The reader finds the keyboard on its own scan: repeat the announcement until heard.
        ASSERT_TRUE(owner_.PumpUntil([&] {
          if (session_->Busy()) return true;
          keyboard_->SendConsumerUsage(kbsim::kUsageProfileChanged);
          return false;
        }));
        ASSERT_TRUE(Drain());
        ASSERT_EQ(session_->Active().Get(), step.profile);
        break;
      }
      case Act::EditsOn: session_->SetChangesPending(true); break;
      case Act::EditsOff: session_->SetChangesPending(false); break;
      case Act::JobStarts: session_->RequestReload(); break;
    }
  }

  int DeviceBlockWrites() const {
    const auto frames = keyboard_->LastFrames();
    return static_cast<int>(std::count_if(frames.begin(), frames.end(), [](const auto& frame) {
      return frame[3] == device::kCmdWriteDeviceBlock;
    }));
  }

  vardex::testing::TempFolder folder_;
  persistence::SettingsPaths paths_{folder_ / "install", folder_ / "data", folder_ / "config"};
  LanguageSession language_{paths_};
  std::shared_ptr<kbsim::SimKeyboard> keyboard_ =
      std::make_shared<kbsim::SimKeyboard>(kbsim::kSimModel128);
  device::DeviceLink link_{std::make_shared<kbsim::SimulatedBackend>(keyboard_)};
  hostmodel::HostModel model_;
  QueueOwner owner_;
  testing::QuietSessionView view_;
  ManualDelay delay_;
  std::unique_ptr<KeyboardSession> session_;
  std::unique_ptr<AppProfileSwitcher> switcher_;
  std::vector<std::string> switches_;
};

TEST_P(AppProfileSwitcherTest, SwitchesTheKeyboardAsTheRulesSay) {
  const SwitchCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start(c.fallback));
  int writes = 0;
  const auto collect = [&](bool count) {
    if (count) writes += DeviceBlockWrites();
    keyboard_->ResetStats();
  };
  for (const Step& step : c.steps) {
    Advance(step.atMs);
    if (step.drain) {
      ASSERT_TRUE(Drain());
      collect(true);
    }
    ASSERT_NO_FATAL_FAILURE(Run(step));
    if (step.drain) {
      ASSERT_TRUE(Drain());
      // The session writes the keyboard's own choice back once per announcement heard, and the
      // test repeats the announcement until one is: those writes are not the switcher's.
      collect(step.act != Act::KeyboardKey);
    }
  }
  Advance(c.steps.back().atMs + 5000);
  ASSERT_TRUE(Drain());
  writes += DeviceBlockWrites();

  EXPECT_EQ(switches_, c.switches);
  EXPECT_EQ(writes, c.deviceBlockWrites);
  EXPECT_EQ(keyboard_->Storage().ActiveProfile(), c.finalProfile);
  EXPECT_EQ(session_->Active().Get(), c.finalProfile);
  EXPECT_TRUE(view_.messages.empty()) << view_.messages.front();  // never a question
}

constexpr int kKeep = kLeaveProfile;
const std::vector<std::string> kFirefox{"Navigator", "firefox"};
const std::vector<std::string> kSteam{"steam", "Steam"};
const std::vector<std::string> kXterm{"xterm", "XTerm"};
const std::vector<std::string> kOther{"gimp", "Gimp"};

INSTANTIATE_TEST_SUITE_P(
    Cases, AppProfileSwitcherTest,
    ::testing::Values(
        // One switch per settled application; the keyboard starts on profile 1.
        SwitchCase{"OneSwitchPerApplication",
                   kKeep,
                   {Focus(0, kFirefox), Focus(1000, kSteam), Focus(2000, kFirefox)},
                   {"firefox 2", "Steam 3", "firefox 2"},
                   3,
                   1},
        // Alt-tab through windows: nothing settles until the last one has stayed 300 ms.
        SwitchCase{"PassingFocusSendsNothing",
                   kKeep,
                   {Focus(0, kFirefox), Focus(100, kSteam), Focus(250, kOther), Focus(500, kSteam)},
                   {"Steam 3"},
                   1,
                   2},
        SwitchCase{
            "SettlesAtThreeHundredMs",
            kKeep,
            {Focus(0, kFirefox), Focus(299, kSteam), Focus(598, kFirefox), Focus(897, kSteam)},
            {"Steam 3"},
            1,
            2},
        SwitchCase{"SameProfileSendsNothing", 0, {Focus(0, kOther), Focus(1000, kXterm)}, {}, 0, 0},
        // No rule: the fallback profile, or nothing at all when the keyboard stays as it is.
        SwitchCase{"FallbackProfile",
                   2,
                   {Focus(0, kFirefox), Focus(1000, kOther)},
                   {"firefox 2", "Gimp 3"},
                   2,
                   2},
        SwitchCase{
            "LeaveAsIs", kKeep, {Focus(0, kFirefox), Focus(1000, kOther)}, {"firefox 2"}, 1, 1},
        SwitchCase{"TitleRule",
                   kKeep,
                   {Focus(0, kSteam), Focus(1000, kXterm, "bash"), Focus(2000, kXterm, "vim a.c")},
                   {"Steam 3", "XTerm 1"},
                   2,
                   0},
        // A hand switch holds while the application keeps the focus, also through a title
        // change, and ends when another application takes it.
        SwitchCase{"ButtonHoldsUntilTheApplicationChanges",
                   kKeep,
                   {Focus(0, kFirefox), Do(1000, Act::Button, 2), Focus(2000, kFirefox, "new tab"),
                    Focus(3000, kSteam), Focus(4000, kFirefox)},
                   {"firefox 2", "firefox 2"},
                   3,
                   1},
        SwitchCase{"KeyboardKeyHoldsToo",
                   kKeep,
                   {Focus(0, kFirefox), Do(1000, Act::KeyboardKey, 0), Focus(2000, kFirefox),
                    Focus(3000, kSteam)},
                   {"firefox 2", "Steam 3"},
                   2,
                   2},
        // A hand switch made while the focus settles drops what the application wanted.
        SwitchCase{
            "ButtonDuringSettling", kKeep, {Focus(0, kFirefox), Do(100, Act::Button, 2)}, {}, 1, 2},
        // Unapplied edits: the switch waits for them and never asks about them.
        SwitchCase{"WaitsForEdits",
                   kKeep,
                   {Do(0, Act::EditsOn), Focus(10, kFirefox), Focus(1000, kSteam),
                    Do(2000, Act::EditsOff)},
                   {"Steam 3"},
                   1,
                   2},
        // A job running: the switch queues behind it and only the last wish goes out.
        SwitchCase{"QueuedBehindAJobLastWishOnly",
                   kKeep,
                   {Step{0, Act::JobStarts, {}, 0, false}, Focus(10, kFirefox, {}, false),
                    Focus(1000, kSteam, {}, false), Focus(2000, kFirefox, {}, false)},
                   {"firefox 2"},
                   1,
                   1}),
    [](const auto& param) { return std::string(param.param.name); });

// Off, the switcher sends nothing; turned on, it decides the window in front at once.
TEST_F(AppProfileSwitcherTest, OffSendsNothingAndTurningOnDecidesTheWindowInFront) {
  ASSERT_NO_FATAL_FAILURE(Start(kKeep));
  AppRules rules = switcher_->Rules();
  rules.enabled = false;
  switcher_->SetRules(rules);
  switcher_->FocusChanged({kSteam, ""});
  Advance(2000);
  ASSERT_TRUE(Drain());
  EXPECT_EQ(DeviceBlockWrites(), 0);

  rules.enabled = true;
  switcher_->SetRules(rules);
  ASSERT_TRUE(Drain());
  EXPECT_EQ(switches_, (std::vector<std::string>{"Steam 3"}));
  EXPECT_EQ(keyboard_->Storage().ActiveProfile(), 2);
}

}  // namespace
}  // namespace vardex::session
