// The watch against a simulated keyboard in this process: arrival, removal and the profile the
// keyboard switched to, read back from its device block.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "duvizodu/keyboard_watch.h"
#include "kbsim/fault_plan.h"
#include "kbsim/sim_keyboard.h"
#include "kbsim/simulated_backend.h"
#include "support/wait_until.h"

namespace vardex::duvizodu {
namespace {

using namespace std::chrono_literals;
using testing::WaitUntil;

class RecordingSink final : public AnnouncementSink {
 public:
  void Announce(const Announcement& announcement) override {
    std::lock_guard<std::mutex> guard(mutex_);
    announced_.push_back(announcement);
  }
  std::vector<Announcement> Announced() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return announced_;
  }
  size_t Count() const { return Announced().size(); }
  std::optional<Announcement> Last() const {
    const auto all = Announced();
    if (all.empty()) return std::nullopt;
    return all.back();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Announcement> announced_;
};

// Counts the interface listings, so that a test knows the watch has looked at least once.
class CountingBackend final : public platform::HidBackend {
 public:
  explicit CountingBackend(std::shared_ptr<platform::HidBackend> inner)
      : inner_(std::move(inner)) {}
  std::optional<std::vector<std::string>> Enumerate() override {
    ++listings;
    return inner_->Enumerate();
  }
  std::unique_ptr<platform::HidChannel> Open(const std::string& path,
                                             platform::HidAccess access) override {
    return inner_->Open(path, access);
  }
  std::atomic<int> listings{0};

 private:
  std::shared_ptr<platform::HidBackend> inner_;
};

class KeyboardWatchTest : public ::testing::Test {
 protected:
  explicit KeyboardWatchTest(bool present = true)
      : keyboard_(std::make_shared<kbsim::SimKeyboard>(kbsim::kSimModel128)),
        backend_(std::make_shared<CountingBackend>(
            std::make_shared<kbsim::SimulatedBackend>(keyboard_))) {
    if (!present) keyboard_->Unplug();
  }

  // Switches until the watch announces it: the watch starts reading at a moment the test cannot
  // see, and a report sent before that reaches nobody.
  bool SwitchAndWait(int profile) {
    const size_t before = sink_.Count();
    return WaitUntil([&] {
      keyboard_->SwitchProfile(profile);
      return WaitUntil([&] { return sink_.Count() > before; }, 50ms);
    });
  }

  std::shared_ptr<kbsim::SimKeyboard> keyboard_;
  std::shared_ptr<CountingBackend> backend_;
  RecordingSink sink_;
  KeyboardWatch watch_{backend_, sink_, 20ms};
};

TEST_F(KeyboardWatchTest, AnnouncesProfileSwitchesRemovalAndReturn) {
  watch_.Start();
  ASSERT_TRUE(SwitchAndWait(2));
  EXPECT_EQ(sink_.Last(), ProfileSwitch(2));  // the keyboard present at start is not announced
  for (const auto& a : sink_.Announced()) EXPECT_EQ(a.event, KeyboardEvent::ProfileSwitched);

  keyboard_->Unplug();
  ASSERT_TRUE(WaitUntil([&] { return sink_.Last() == Announcement{KeyboardEvent::Disconnected}; }));
  keyboard_->Replug();
  ASSERT_TRUE(WaitUntil([&] { return sink_.Last() == Announcement{KeyboardEvent::Connected}; }));
  ASSERT_TRUE(SwitchAndWait(0));
  EXPECT_EQ(sink_.Last(), ProfileSwitch(0));
  watch_.Stop();  // wakes the read that waits without time-out
}

TEST_F(KeyboardWatchTest, AProfileTheKeyboardRefusesToTellIsAnnouncedAsUnknown) {
  keyboard_->ForceStatus(0xFF, kbsim::kEveryTime);
  watch_.Start();
  ASSERT_TRUE(SwitchAndWait(1));
  EXPECT_EQ(sink_.Last(), ProfileSwitch(-1));
}

class AbsentKeyboardWatchTest : public KeyboardWatchTest {
 protected:
  AbsentKeyboardWatchTest() : KeyboardWatchTest(false) {}
};

TEST_F(AbsentKeyboardWatchTest, AnnouncesAKeyboardPluggedInLater) {
  EXPECT_FALSE(watch_.ConsumerInterfacePresent());
  EXPECT_EQ(watch_.ReadActiveProfile(), -1);
  watch_.Start();
  ASSERT_TRUE(WaitUntil([&] { return backend_->listings > 2; }));  // it has seen no keyboard
  EXPECT_EQ(sink_.Count(), 0u);
  keyboard_->Replug();
  ASSERT_TRUE(WaitUntil([&] { return sink_.Count() > 0; }));
  EXPECT_EQ(sink_.Announced(), std::vector<Announcement>{{KeyboardEvent::Connected}});
}

}  // namespace
}  // namespace vardex::duvizodu
