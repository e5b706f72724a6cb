// The keyboard session's connection policy against the simulated keyboard: the device threads'
// reports run on the test's thread when it pumps, and a recording view stands for the windows.
#include "session/keyboard_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/consumer_report_reader.h"
#include "kbsim/sim_keyboard.h"
#include "kbsim/simulated_backend.h"
#include "persistence/user_data_folder.h"
#include "session/headless_key_buttons.h"
#include "session/interrupted_write.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace vardex::session {
namespace {

using namespace std::chrono_literals;
using Events = std::vector<std::string>;

// The session's own thread, played by the test's: posts wait in a queue until the test pumps.
class TestOwner final : public OwnerThread {
 public:
  void Post(std::function<void()> call) override {
    std::lock_guard<std::mutex> guard(mutex_);
    calls_.push_back(std::move(call));
    ++posted_;
  }
  // Runs the posts queued so far and those they post in turn, on the calling thread.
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
  // Pumps the posts of the device threads and the jobs as they come until condition holds;
  // false when it did not in time.
  template <typename Condition>
  bool PumpUntil(Condition condition) {
    return testing::WaitUntil([&] {
      Pump();
      return condition();
    });
  }
  // Waits, without running them, until count posts came in all.
  bool WaitForPosts(int count) {
    return testing::WaitUntil([&] {
      std::lock_guard<std::mutex> guard(mutex_);
      return posted_ >= count;
    });
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> calls_;
  int posted_ = 0;
};

const char* PictureName(TrayPicture picture) {
  switch (picture) {
    case TrayPicture::Disconnected: return "tray disconnected";
    case TrayPicture::Connected: return "tray connected";
    case TrayPicture::Activity: return "tray activity";
  }
  return "?";
}

// Records what the session asks of the windows' presence, the tray and the messages; the busy
// picture on its own.
class RecordingView final : public SessionView {
 public:
  void ShowWindow() override { events.emplace_back("window shown"); }
  void HideWindow() override { events.emplace_back("window hidden"); }
  void CloseKeyboardDialogs() override { events.emplace_back("dialogs closed"); }
  void SetTrayPicture(TrayPicture picture) override { events.emplace_back(PictureName(picture)); }
  void ShowPermissionProblem(const std::string& text) override {
    events.push_back("permission " + text);
  }
  void ShowMessage(std::string_view key) override {
    events.push_back("message " + std::string(key));
  }
  bool AskYesNo(std::string_view key) override {
    events.push_back("asked " + std::string(key));
    return answer ? answer() : false;
  }
  void ShowBusy(bool shown) override { busy.push_back(shown); }
  void ShowApplyEnabled(bool) override {}
  void MarkProfileButton(int) override {}
  void RefreshLightingPanel() override {}
  void RecomputeKeyMarks() override {}
  void RefreshKeyView() override {}
  void SetProfileMenu(const ProfileMenu&) override {}
  void SwitchKeyToggleLooksOff() override {}
  void ShowReportRate(int) override {}
  hostmodel::KeyButtonPanel& KeyButtons() override { return buttons_; }

  Events events;
  std::vector<bool> busy;
  std::function<bool()> answer;  // the user's answer to a question; No when empty

 private:
  HeadlessKeyButtons buttons_;
};

// The keyboard's interfaces are listed but this user may open none of them for transfers.
class DeniedBackend final : public kbsim::SimulatedBackend {
 public:
  using SimulatedBackend::SimulatedBackend;
  std::unique_ptr<platform::HidChannel> Open(const std::string& path,
                                             platform::HidAccess access) override {
    if (access.read || access.write) return nullptr;
    return SimulatedBackend::Open(path, access);
  }
  bool AccessDenied(const std::string& /*path*/, platform::HidAccess access) override {
    return access.read || access.write;
  }
};

class KeyboardSessionTest : public ::testing::Test {
 protected:
  explicit KeyboardSessionTest(bool denied = false)
      : link_(denied ? std::shared_ptr<platform::HidBackend>(
                           std::make_shared<DeniedBackend>(keyboard_))
                     : std::make_shared<kbsim::SimulatedBackend>(keyboard_)) {
    link_.readTimeoutMs = 50;
    link_.writeTimeoutMs = 200;
    persistence::EnsureUserDataFolder(paths_);
  }

  void StartSession(bool suppressAutoShow = false) {
    session_ = std::make_unique<KeyboardSession>(
        KeyboardSessionContext{link_, model_, language_, owner_,
                               device::MonitorTiming{10ms, 10ms, 50ms}, 10ms, suppressAutoShow});
    session_->AttachView(view_);
    session_->SetJobListener([this](JobKind kind, bool done) {
      ended_.push_back(kind);
      if (!done) failed_.push_back(kind);
    });
    session_->Start();
  }
  int Ended(JobKind kind) const {
    return static_cast<int>(std::count(ended_.begin(), ended_.end(), kind));
  }
  // Pumps until the count-th connection job has ended and its follow-up has run.
  bool PumpUntilConnected(int count = 1) {
    return owner_.PumpUntil([&] { return Ended(JobKind::Connection) >= count; });
  }

  vardex::testing::TempFolder folder_;
  persistence::SettingsPaths paths_{folder_ / "install", folder_ / "data", folder_ / "config"};
  LanguageSession language_{paths_};
  std::shared_ptr<kbsim::SimKeyboard> keyboard_ =
      std::make_shared<kbsim::SimKeyboard>(kbsim::kSimModel128);
  device::DeviceLink link_;
  hostmodel::HostModel model_;
  TestOwner owner_;
  RecordingView view_;
  std::vector<JobKind> ended_;
  std::vector<JobKind> failed_;
  std::unique_ptr<KeyboardSession> session_;  // first to go: its threads end before the rest
};

// The window opens by itself at the first arrival, before the connection reads answer (it shows
// the profile cache until then), unless "/Start" asked it not to or the first scan found no
// keyboard; a default key map that cannot be read is told, and the connection goes on with the
// rest.
struct ArrivalCase {
  const char* name;
  bool suppressAutoShow;
  bool keyboardAtStart;
  bool defaultKeyMapFails;
  Events expected;
};

class ArrivalTest : public KeyboardSessionTest,
                    public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(ArrivalTest, ConnectionJobThenTrayAndWindow) {
  const ArrivalCase& c = GetParam();
  if (!c.keyboardAtStart) keyboard_->Unplug();
  StartSession(c.suppressAutoShow);
  ASSERT_TRUE(owner_.WaitForPosts(1));  // the arrival, or no keyboard at start
  if (!c.keyboardAtStart) {
    owner_.Pump();
    keyboard_->Replug();
    ASSERT_TRUE(owner_.WaitForPosts(2));
  }
  // The arrival has not run yet: the connection reads come after it.
  if (c.defaultKeyMapFails) keyboard_->ForceStatus(0xFE, 1);
  ASSERT_TRUE(PumpUntilConnected());

  EXPECT_EQ(view_.events, c.expected);
  EXPECT_TRUE(session_->Connected());
  EXPECT_FALSE(session_->Busy());
  EXPECT_TRUE(failed_.empty());
  EXPECT_EQ(link_.DefaultKeyMapRead(), !c.defaultKeyMapFails);
  EXPECT_EQ(link_.MacroCapacity(), keyboard_->Storage().MacroCapacity());
  EXPECT_EQ(session_->Active().Get(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArrivalTest,
    ::testing::Values(
        ArrivalCase{"WindowShown", false, true, false, {"window shown", "tray connected"}},
        ArrivalCase{"SuppressedByStartOption", true, true, false, {"tray connected"}},
        ArrivalCase{"SuppressedByNoKeyboardAtFirstScan", false, false, false, {"tray connected"}},
        ArrivalCase{"DefaultKeyMapUnread",
                    false,
                    true,
                    true,
                    {"window shown", "message MAIN_DEFAULT_MATRIX_PROMPT", "tray connected"}}),
    [](const auto& param) { return std::string(param.param.name); });

// The keyboard leaving closes what belongs to it and hides the window; its return connects again
// without opening the window: that happens once per run only.
TEST_F(KeyboardSessionTest, RemovalHidesTheWindowAndReturnDoesNotReopenIt) {
  StartSession();
  ASSERT_TRUE(PumpUntilConnected());
  view_.events.clear();

  keyboard_->Unplug();
  ASSERT_TRUE(owner_.PumpUntil([&] { return !session_->Connected(); }));
  EXPECT_EQ(view_.events, (Events{"dialogs closed", "window hidden", "tray disconnected"}));
  EXPECT_EQ(session_->Active().Get(), -1);

  keyboard_->Replug();
  ASSERT_TRUE(PumpUntilConnected(2));
  EXPECT_EQ(view_.events,
            (Events{"dialogs closed", "window hidden", "tray disconnected", "tray connected"}));
  EXPECT_TRUE(session_->Connected());
}

// Activity shows its own picture and then the one it covered; a repeated start changes nothing.
TEST_F(KeyboardSessionTest, ActivityCoversTheTrayPictureUntilItEnds) {
  StartSession();
  ASSERT_TRUE(PumpUntilConnected());
  view_.events.clear();

  // The reader finds the keyboard on its own scan: repeat the start until one is heard.
  ASSERT_TRUE(owner_.PumpUntil([&] {
    keyboard_->SendConsumerUsage(device::kUsageActivity);
    return !view_.events.empty();
  }));
  keyboard_->SendConsumerUsage(device::kUsageActivityEnd);
  ASSERT_TRUE(owner_.PumpUntil([&] { return view_.events.size() >= 2; }));
  EXPECT_EQ(view_.events, (Events{"tray activity", "tray connected"}));
}

// From the moment the connection job is queued until the session has installed what it read,
// the session is busy and refuses Apply; afterwards Apply runs as a job of its own.
TEST_F(KeyboardSessionTest, BusyUntilTheConnectionJobIsInstalledAndApplyRefusedMeanwhile) {
  StartSession();
  ASSERT_TRUE(owner_.WaitForPosts(1));
  owner_.Pump();  // the arrival: queues the connection job
  EXPECT_TRUE(session_->Busy());
  EXPECT_FALSE(session_->Apply());

  // The job ended on the worker, but its end has not run here yet.
  ASSERT_TRUE(testing::WaitUntil([&] { return session_->JobsPending() == 0; }));
  EXPECT_TRUE(session_->Busy());
  EXPECT_FALSE(session_->Apply());
  EXPECT_TRUE(view_.busy.empty());
  EXPECT_TRUE(ended_.empty());

  ASSERT_TRUE(PumpUntilConnected());
  EXPECT_FALSE(session_->Busy());
  bool applied = false;
  ASSERT_TRUE(session_->Apply([&](bool done) { applied = done; }));
  EXPECT_TRUE(session_->Busy());
  EXPECT_EQ(view_.busy.back(), true);
  ASSERT_TRUE(owner_.PumpUntil([&] { return Ended(JobKind::Apply) == 1; }));
  EXPECT_TRUE(applied);
  EXPECT_FALSE(session_->Busy());
  EXPECT_EQ(ended_, (std::vector<JobKind>{JobKind::Connection, JobKind::Apply}));
  EXPECT_EQ(view_.busy.back(), false);
}

// A write cut short before this connection: the session asks once the keyboard is read, then
// finishes it as a job (Yes), forgets it (No), or leaves it for the next connection when the
// keyboard leaves while the question is open.
class InterruptedWriteQuestionTest : public KeyboardSessionTest {
 protected:
  // A journal that owes profile 2 a key map with its first entry changed.
  std::vector<uint8_t> LeaveJournal() {
    const kbsim::SimStorage storage = keyboard_->Storage();
    const auto maps = storage.Area(kbsim::SimArea::KeyMaps);
    const size_t stride = kbsim::kSimModel128.imageLength;
    std::vector<uint8_t> keyMap(maps.begin() + 2 * stride, maps.begin() + 3 * stride);
    keyMap[0] = 0x00;  // the first position does nothing
    keyMap[1] = 0x00;
    keyMap[2] = 0x00;
    const auto macros = storage.Area(kbsim::SimArea::MacroArea);
    devicemodel::PendingWrite write{
        0x320F, 0x5000, {macros.begin(), macros.begin() + 64}, {{2, keyMap}}};
    EXPECT_TRUE(SaveWriteJournal(language_.Paths().userDataFolder, write));
    return keyMap;
  }
  std::vector<uint8_t> KeyMapOfProfile2() const {
    const kbsim::SimStorage storage = keyboard_->Storage();
    const auto maps = storage.Area(kbsim::SimArea::KeyMaps);
    const size_t stride = kbsim::kSimModel128.imageLength;
    return {maps.begin() + 2 * stride, maps.begin() + 3 * stride};
  }
  JournalRead::State Journal() const {
    return ReadWriteJournal(language_.Paths().userDataFolder).state;
  }
  static constexpr const char* kAsked = "asked MAIN_PROMPT_FINISH_WRITE";
};

TEST_F(InterruptedWriteQuestionTest, YesFinishesTheWriteAsAJobAndReadsTheKeyboardAgain) {
  const std::vector<uint8_t> intended = LeaveJournal();
  ASSERT_NE(KeyMapOfProfile2(), intended);
  view_.answer = [] { return true; };
  StartSession();
  ASSERT_TRUE(owner_.PumpUntil([&] { return Ended(JobKind::FinishWrite) == 1; }));
  EXPECT_EQ(std::count(view_.events.begin(), view_.events.end(), kAsked), 1);
  EXPECT_TRUE(failed_.empty());
  EXPECT_EQ(KeyMapOfProfile2(), intended);
  EXPECT_EQ(Journal(), JournalRead::None);
  EXPECT_FALSE(session_->Busy());
}

TEST_F(InterruptedWriteQuestionTest, NoForgetsTheWriteAndLeavesTheKeyboardAsItIs) {
  LeaveJournal();
  const std::vector<uint8_t> before = KeyMapOfProfile2();
  StartSession();
  ASSERT_TRUE(PumpUntilConnected());
  ASSERT_TRUE(owner_.PumpUntil([&] { return Journal() == JournalRead::None; }));
  EXPECT_EQ(std::count(view_.events.begin(), view_.events.end(), kAsked), 1);
  EXPECT_EQ(KeyMapOfProfile2(), before);
  EXPECT_EQ(Ended(JobKind::FinishWrite), 0);
}

// Another program's write cut while the question was open left a newer journal: the No to the
// old one does not forget it.
TEST_F(InterruptedWriteQuestionTest, NoKeepsANewerJournalLeftWhileTheQuestionWasOpen) {
  LeaveJournal();
  devicemodel::PendingWrite newer;
  view_.answer = [&] {
    newer = ReadWriteJournal(language_.Paths().userDataFolder).write;
    newer.keyMaps.front().bytes[3] ^= 0xFF;
    EXPECT_TRUE(SaveWriteJournal(language_.Paths().userDataFolder, newer));
    return false;
  };
  StartSession();
  ASSERT_TRUE(owner_.PumpUntil([&] { return Ended(JobKind::Other) >= 1; }));
  const JournalRead left = ReadWriteJournal(language_.Paths().userDataFolder);
  ASSERT_EQ(left.state, JournalRead::Pending);
  EXPECT_EQ(left.write, newer);
}

TEST_F(InterruptedWriteQuestionTest, ARemovalDuringTheQuestionAsksAgainAtTheNextConnection) {
  const std::vector<uint8_t> intended = LeaveJournal();
  view_.answer = [this] {
    keyboard_->Unplug();
    // The removal closes the open question, which then answers No.
    EXPECT_TRUE(owner_.PumpUntil([&] { return !session_->Connected(); }));
    return false;
  };
  StartSession();
  ASSERT_TRUE(owner_.PumpUntil([&] {
    return std::count(view_.events.begin(), view_.events.end(), kAsked) == 1 &&
           !session_->Connected();
  }));
  EXPECT_EQ(Journal(), JournalRead::Pending);
  EXPECT_NE(std::find(view_.events.begin(), view_.events.end(), "dialogs closed"),
            view_.events.end());

  view_.answer = [] { return true; };
  keyboard_->Replug();
  ASSERT_TRUE(owner_.PumpUntil([&] { return Ended(JobKind::FinishWrite) == 1; }));
  EXPECT_EQ(std::count(view_.events.begin(), view_.events.end(), kAsked), 2);
  EXPECT_EQ(KeyMapOfProfile2(), intended);
  EXPECT_EQ(Journal(), JournalRead::None);
}

class PermissionTest : public KeyboardSessionTest {
 protected:
  PermissionTest() : KeyboardSessionTest(true) {}
};

// A keyboard that is there but may not be opened is said as such, once, with the udev rule and
// the command that applies it; the Open action repeats it instead of "no keyboard".
TEST_F(PermissionTest, AKeyboardThisUserMayNotOpenIsSaidWithTheRuleAndTheReloadCommand) {
  StartSession();
  ASSERT_TRUE(owner_.PumpUntil([&] { return !session_->PermissionProblem().empty(); }));
  const std::string& text = session_->PermissionProblem();
  EXPECT_NE(text.find("found, but no permission"), std::string::npos) << text;
  EXPECT_NE(text.find("70-vardex-tolmar.rules"), std::string::npos) << text;
  EXPECT_NE(text.find("udevadm"), std::string::npos) << text;
  EXPECT_EQ(std::count(view_.events.begin(), view_.events.end(), "permission " + text), 1);
  session_->OpenAction();
  session_->OpenAction();
  EXPECT_EQ(std::count(view_.events.begin(), view_.events.end(), "permission " + text), 1);
  EXPECT_EQ(std::count(view_.events.begin(), view_.events.end(), "message MAIN_NO_DEVICE_PROMPT"),
            0);
}

}  // namespace
}  // namespace vardex::session
