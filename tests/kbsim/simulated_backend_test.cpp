// The in-process backend: paths, channel semantics, report routing, and the host's command
// protocol against the simulated keyboard with faults injected.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "device/command_protocol.h"
#include "device/device_link.h"
#include "device/hid_device.h"
#include "device/result_codes.h"
#include "kbsim/sim_frame.h"
#include "kbsim/simulated_backend.h"
#include "platform/le_bytes.h"
#include "support/blocked_thread.h"
#include "support/wait_until.h"

namespace vardex::kbsim {
namespace {

using device::DeviceResult;

// Plays the host against a simulated keyboard in the same process: the device link talks to the
// backend, and the backend to a keyboard that the tests also hold directly. A test sets up a fault
// or event on the keyboard, makes a host call, then compares the result code with the keyboard's
// counters, recorded frames and memory. Connect has to run before a test uses the link's command
// channel. PathWith picks the collection to open by a piece of its path; it returns the first
// match, or an empty string if listing fails or nothing matches.
std::string PathWith(platform::HidBackend& backend, std::string_view marker) {
  const std::vector<std::string> paths = backend.Enumerate().value_or(std::vector<std::string>{});
  for (const auto& path : paths) {
    if (path.find(marker) != std::string::npos) return path;
  }
  return {};
}

// Keyboard, backend and link are built in that order, each from the one before, so their
// declaration order matters. The keyboard stays reachable for injecting faults and reading
// counters.
class SimulatedBackendTest : public ::testing::Test {
 protected:
  explicit SimulatedBackendTest(const SimModel& model = kSimModel128)
      : keyboard_(std::make_shared<SimKeyboard>(model)),
        backend_(std::make_shared<SimulatedBackend>(keyboard_)),
        link_(backend_) {}
  // A delayed reply's worker briefly holds the backend's hub, which owns the keyboard: let it
  // finish first, or the keyboard could be destroyed on its own worker thread.
  ~SimulatedBackendTest() override {
    ::vardex::testing::WaitUntil([&] { return keyboard_->Idle(); }, std::chrono::seconds(5));
  }

  // Fills in the link by hand, with the identity taken from the simulated model. The ASSERT only
  // leaves this function, so a failed open is recorded but the calling test goes on.
  void Connect() {
    ASSERT_TRUE(link_.CommandChannel().Open(PathWith(*backend_, "&col02"), true, true));
    link_.present = true;
    link_.SetModel(keyboard_->Model().vendorId, keyboard_->Model().productId);
    // Short, because tests that drop replies wait out this time for each lost one.
    link_.readTimeoutMs = 30;
  }
  std::vector<Frame> Frames() const { return keyboard_->LastFrames(); }

  std::shared_ptr<SimKeyboard> keyboard_;
  std::shared_ptr<SimulatedBackend> backend_;
  device::DeviceLink link_;
};

TEST_F(SimulatedBackendTest, ListsOnePathPerCollection) {
  const auto paths = backend_->Enumerate().value();
  ASSERT_EQ(paths.size(), 3u);
  const std::string stem = "sim:" + keyboard_->StemPrefix();
  // Interface 0 has one collection and so no col suffix; interface 1 is listed once for each of
  // its two.
  EXPECT_EQ(paths[0], stem + "-if0?vid_320f&pid_5000&mi_00");
  EXPECT_EQ(paths[1], stem + "-if1?vid_320f&pid_5000&mi_01&col01");
  EXPECT_EQ(paths[2], stem + "-if1?vid_320f&pid_5000&mi_01&col02");
  auto channel = backend_->Open(paths[2], {true, true, false});
  ASSERT_TRUE(channel);
  EXPECT_EQ(channel->Collection(), 2);
  EXPECT_EQ(channel->Attributes().productId, 0x5000);
  // The stem has to name this keyboard; matching vendor and collection parts are not enough.
  EXPECT_FALSE(backend_->Open("sim:nothing-if1?vid_320f&col02", {true, true, false}));
  keyboard_->Unplug();
  // An unplugged keyboard gives a successful, empty listing, not an error, and a path remembered
  // from before no longer opens.
  EXPECT_TRUE(backend_->Enumerate().value().empty());
  EXPECT_FALSE(backend_->Open(paths[2], {}));
}

TEST_F(SimulatedBackendTest, ConsumerReportsReachOnlyTheConsumerCollection) {
  device::HidDevice consumer(backend_);
  ASSERT_TRUE(consumer.Open(PathWith(*backend_, "&col01"), true, false));
  EXPECT_EQ(consumer.Capabilities().usagePage, 0x000C);
  // The command channel must be open before the profile switch; otherwise its silence at the end
  // would prove nothing.
  Connect();
  // One switch sends two consumer reports, the usage and then its release, and both have to be
  // read in that order.
  ASSERT_TRUE(keyboard_->SwitchProfile(2));
  std::array<uint8_t, 3> report{};
  size_t got = 0;
  ASSERT_TRUE(consumer.ReadReport(report, &got, 1000));
  ASSERT_TRUE(consumer.UnpackInputReport(report));
  EXPECT_EQ(consumer.FirstInputUsage(), kUsageProfileChanged);
  ASSERT_TRUE(consumer.ReadReport(report, &got, 1000));  // the release
  ASSERT_TRUE(consumer.UnpackInputReport(report));
  EXPECT_EQ(consumer.FirstInputUsage(), 0);
  Frame reply{};
  // A short wait is enough: both consumer reports have already arrived, so one sent here by
  // mistake would be waiting too.
  EXPECT_FALSE(link_.CommandChannel().ReadReport(reply, &got, 20));
  EXPECT_EQ(keyboard_->Storage().ActiveProfile(), 2);
}

TEST_F(SimulatedBackendTest, ChunkedKeyMapReadOfProfileTwoUsesTheAreaOffsets) {
  Connect();
  std::vector<uint8_t> image(512);
  ASSERT_EQ(device::ReadKeyMap(link_, image, 2), DeviceResult::Ok);
  const auto frames = Frames();
  // 512 bytes take nine chunks of 56 and one of 8. Profile 2 starts at 2 * 512 = 1024, so the last
  // chunk is at 1024 + 504 = 1528.
  ASSERT_EQ(frames.size(), 10u);
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(platform::ReadLeU16(frames[i], kFrameOffset), 1024 + 56 * i);
    EXPECT_EQ(frames[i][kFrameLength], i < 9 ? 56 : 8);
  }
  // Area gives a view, so the storage is kept in a local that outlives it.
  const SimStorage storage = keyboard_->Storage();
  const auto defaults = storage.Area(SimArea::DefaultKeyMap);
  EXPECT_TRUE(std::equal(defaults.begin(), defaults.end(), image.begin()));
  EXPECT_EQ(device::ReadKeyMap(link_, image, 3), device::DeviceResult::ProfileOutOfRange);
  // Still ten: the host refuses profile 3 itself, without sending a frame.
  EXPECT_EQ(keyboard_->Stats().framesReceived, 10u);
}

TEST_F(SimulatedBackendTest, DroppedReplyIsRetriedAndForcedStatusRefusesTheWrite) {
  Connect();
  keyboard_->DropReplies(1);
  std::array<uint8_t, 44> block{};
  EXPECT_EQ(device::ReadDeviceBlock(link_, block), DeviceResult::Ok);
  // The lost request and its repeat both reached the keyboard; only the first answer was dropped.
  EXPECT_EQ(keyboard_->Stats().framesReceived, 2u);
  EXPECT_EQ(keyboard_->Stats().repliesDropped, 1u);

  keyboard_->ForceStatus(kStatusError, 1);
  const std::vector<uint8_t> brightness{5};
  EXPECT_EQ(device::WriteParams(link_, brightness, 85), device::DeviceResult::StatusFF);
  // A forced error also keeps the write from being carried out, so the factory value 4 is still
  // there. The count of 1 is then used up and the same write succeeds.
  EXPECT_EQ(keyboard_->Storage().Area(SimArea::Params)[85], 4);
  EXPECT_EQ(device::WriteParams(link_, brightness, 85), DeviceResult::Ok);
  EXPECT_EQ(keyboard_->Storage().Area(SimArea::Params)[85], 5);

  // With no answer to any attempt the host gives up and reports the device as gone, not as a
  // failed read.
  keyboard_->DropReplies(kEveryTime);
  EXPECT_EQ(device::ReadDeviceBlock(link_, block), device::DeviceResult::NoDevice);
}

TEST_F(SimulatedBackendTest, UnplugMidTransferStopsTheWriteWhereItWas) {
  Connect();
  // Three frames of 56 bytes are taken, which is 168 bytes: offsets 0 to 167 of profile 1 hold the
  // new value and offset 168 keeps its old one.
  keyboard_->UnplugAfterFrames(3);
  std::vector<uint8_t> image(512, 0x77);
  EXPECT_EQ(device::WriteKeyMap(link_, image, 1), device::DeviceResult::WriteFailed);
  EXPECT_EQ(keyboard_->Stats().framesReceived, 3u);
  const SimStorage storage = keyboard_->Storage();
  const auto maps = storage.Area(SimArea::KeyMaps);
  EXPECT_EQ(maps[512 + 167], 0x77);
  EXPECT_NE(maps[512 + 168], 0x77);
  // The failed write does not close the channel.
  EXPECT_TRUE(link_.CommandChannel().IsOpen());
}

TEST_F(SimulatedBackendTest, LatencyDelaysTheReply) {
  auto channel = backend_->Open(PathWith(*backend_, "&col02"), {true, true, false});
  keyboard_->SetLatencyMs(500);
  const Frame request = BuildRequest(1, 0, 0);
  ASSERT_TRUE(channel->Write(request, 1000).ok);
  Frame reply{};
  // Times out long before the 500 ms are over. The reply is not lost by that and reaches the next
  // read, whose limit is generous so that a slow machine does not fail the test.
  EXPECT_FALSE(channel->Read(reply, 20).ok);
  EXPECT_TRUE(channel->Read(reply, 5000).ok);
  EXPECT_EQ(reply[kFrameCommand], 1);
}

TEST_F(SimulatedBackendTest, RemovalAndCancelWakeABlockedRead) {
  auto first = backend_->Open(PathWith(*backend_, "&col02"), {true, true, false});
  auto second = backend_->Open(PathWith(*backend_, "&col01"), {true, false, false});
  // Both readers fill this buffer, but one after the other: cancelled.get() ends the first before
  // the second starts.
  Frame buffer{};
  // Each reader gives its thread id first, so that cancel and unplug wake a read that already
  // waits rather than one that has yet to start.
  std::promise<pid_t> firstWaits;
  // The async policy is needed, since a deferred call would not start until get() and the wait for
  // its thread id would hang.
  auto cancelled = std::async(std::launch::async, [&] {
    firstWaits.set_value(::gettid());
    return first->Read(buffer, -1).ok;
  });
  ASSERT_TRUE(::vardex::testing::WaitUntilBlockedInFutex(firstWaits.get_future().get()));
  first->Cancel();
  EXPECT_FALSE(cancelled.get());
  EXPECT_FALSE(first->Write(BuildRequest(1, 0, 0), 100).ok);  // cancel is sticky

  std::promise<pid_t> secondWaits;
  auto removed = std::async(std::launch::async, [&] {
    secondWaits.set_value(::gettid());
    return second->Read(buffer, -1).ok;
  });
  ASSERT_TRUE(::vardex::testing::WaitUntilBlockedInFutex(secondWaits.get_future().get()));
  keyboard_->Unplug();
  EXPECT_FALSE(removed.get());
  EXPECT_TRUE(second->Removed());
  keyboard_->Replug();
  // The old channel stays dead after the replug.
  EXPECT_TRUE(second->Removed());  // a returning keyboard needs a new open
  auto fresh = backend_->Open(PathWith(*backend_, "&col02"), {true, true, false});
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh->Removed());
}

TEST_F(SimulatedBackendTest, BootloaderFrameTakesTheKeyboardAwayForTheDelay) {
  Connect();
  keyboard_->SetBootloaderDelayMs(400);
  // Succeeds although the keyboard sends no reply to this frame.
  EXPECT_EQ(device::EnterBootloader(link_), DeviceResult::Ok);
  EXPECT_FALSE(keyboard_->Present());
  EXPECT_TRUE(backend_->Enumerate().value().empty());
  EXPECT_TRUE(::vardex::testing::WaitUntil([&] { return keyboard_->Present(); }));
  EXPECT_EQ(backend_->Enumerate().value().size(), 3u);
}

class SimulatedBackend126Test : public SimulatedBackendTest {
 protected:
  SimulatedBackend126Test() : SimulatedBackendTest(kSimModel126) {}
};

TEST_F(SimulatedBackend126Test, DefaultKeyMapReadTakesSevenFrames) {
  Connect();
  std::vector<uint8_t> image(378);
  ASSERT_EQ(device::ReadDefaultKeyMap(link_, image), DeviceResult::Ok);
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 7u);
  // 378 bytes are six chunks of 56 and a last one of 42.
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(frames[i][kFrameLength], i < 6 ? 56 : 42);
}

}  // namespace
}  // namespace vardex::kbsim
