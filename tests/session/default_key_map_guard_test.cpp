// Whether the link's default key map really came from the keyboard, and the guard an Apply runs
// before it writes key maps built against it.
#include "session/default_key_map_guard.h"

#include <gtest/gtest.h>

#include "device/command_protocol.h"
#include "device/initial_default_key_map.h"
#include "device/result_codes.h"
#include "devicemodel/sim_connection.h"

namespace vardex::session {
namespace {

// A simulated keyboard whose connection runs after the test set its faults.
class DefaultKeyMapGuardTest : public ::testing::Test {
 protected:
  DefaultKeyMapGuardTest() : link_(std::make_shared<kbsim::SimulatedBackend>(keyboard_)) {
    // Short timeouts keep a test quick when the keyboard does not answer.
    link_.readTimeoutMs = 50;
    link_.writeTimeoutMs = 200;
  }
  // The scan only makes the link present; the connection reads are called by hand after it. A
  // fault set before Connect therefore meets those reads, and one set after it meets the guard's
  // own.
  bool Connect() {
    if (!monitor_.Scan() || !link_.present) return false;
    device::ReadAtConnection(link_);
    return true;
  }
  device::DefaultKeyMapImage ReadFromKeyboard() {
    device::DefaultKeyMapImage image{};
    EXPECT_EQ(device::ReadDefaultKeyMap(link_, image), device::DeviceResult::Ok);
    return image;
  }

  // Shared with the backend inside link_, so a test can unplug it or set faults while the link
  // uses it. It must be declared before link_, whose constructor argument needs it.
  std::shared_ptr<kbsim::SimKeyboard> keyboard_ =
      std::make_shared<kbsim::SimKeyboard>(kbsim::kSimModel126);
  device::DeviceLink link_;
  device::ActiveProfile app_;
  testing::QuietEvents events_;
  device::DeviceMonitor monitor_{link_, events_};
  testing::RecordingMessages messages_;
};

TEST_F(DefaultKeyMapGuardTest, AReadAtConnectionCountsUntilTheKeyboardLeaves) {
  EXPECT_FALSE(link_.DefaultKeyMapRead());
  ASSERT_TRUE(Connect());
  EXPECT_TRUE(link_.DefaultKeyMapRead());
  EXPECT_TRUE(EnsureDefaultKeyMapForApply(link_, messages_));
  EXPECT_TRUE(messages_.shown.empty());
  keyboard_->Unplug();
  // The link learns of the removal only through this probe.
  monitor_.Probe();
  EXPECT_FALSE(link_.DefaultKeyMapRead());
}

TEST_F(DefaultKeyMapGuardTest, ARefusedReadAtConnectionIsRetriedBeforeApply) {
  // The count of 1 spends the fault on that frame, so the guard's retry below gets through.
  keyboard_->ForceStatus(0xFF, 1);  // the first frame of the connection's default key map read
  ASSERT_TRUE(Connect());
  EXPECT_FALSE(link_.DefaultKeyMapRead());
  EXPECT_EQ(link_.DefaultKeyMap(), device::InitialDefaultKeyMapImage());

  EXPECT_TRUE(EnsureDefaultKeyMapForApply(link_, messages_));
  EXPECT_TRUE(link_.DefaultKeyMapRead());
  EXPECT_TRUE(messages_.shown.empty());
  // A copy, taken before ReadFromKeyboard talks to the keyboard again, so the comparison is with
  // what the guard installed.
  const device::DefaultKeyMapImage installed = link_.DefaultKeyMap();
  // Shows that the retry replaced the initial image and did not merely mark it as read.
  EXPECT_NE(installed, device::InitialDefaultKeyMapImage());
  EXPECT_EQ(installed, ReadFromKeyboard());
}

TEST_F(DefaultKeyMapGuardTest, ApplyIsRefusedWithAMessageWhileTheReadKeepsFailing) {
  keyboard_->ForceStatus(0xFF, 1);
  ASSERT_TRUE(Connect());
  // Unlike the single refusal above, this one lasts, so the guard's retry fails too.
  keyboard_->ForceStatus(0xFE, kbsim::kEveryTime);
  EXPECT_FALSE(EnsureDefaultKeyMapForApply(link_, messages_));
  EXPECT_FALSE(link_.DefaultKeyMapRead());
  // A failed retry must leave the initial image whole, with no partly read map in its place.
  EXPECT_EQ(link_.DefaultKeyMap(), device::InitialDefaultKeyMapImage());
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0], kDefaultKeyMapApplyRefusedText);
}

}  // namespace
}  // namespace vardex::session
