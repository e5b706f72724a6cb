// The device link against the simulated keyboard served on a temporary virtual HID bus, the way
// a separate keyboard process is reached.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/command_protocol.h"
#include "device/connection_reads.h"
#include "device/consumer_report_reader.h"
#include "device/device_monitor.h"
#include "device/result_codes.h"
#include "kbsim/sim_keyboard.h"
#include "kbsim/vhid_server.h"
#include "platform/hid/vhid_backend.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace vardex::device {
namespace {

// Records the monitor's and the reader's reports, from their threads.
class RecordingEvents : public KeyboardEvents {
 public:
  void KeyboardArrived(const KeyboardArrival& arrival) override {
    char text[32];
    std::snprintf(text, sizeof text, "arrived %04x:%04x", arrival.vendorId, arrival.productId);
    Add(text);
  }
  void KeyboardLeft() override { Add("left"); }
  void NoKeyboardAtStart() override { Add("no keyboard at start"); }
  void KeyboardAnnounced(KeyboardAnnouncement announcement) override {
    switch (announcement) {
      case KeyboardAnnouncement::LightingChanged: Add("announced lighting-changed"); break;
      case KeyboardAnnouncement::ProfileChanged: Add("announced profile-changed"); break;
      case KeyboardAnnouncement::ActivityStarted: Add("announced activity-started"); break;
      case KeyboardAnnouncement::ActivityEnded: Add("announced activity-ended"); break;
    }
  }
  // Returns a copy taken under the lock, so tests can poll it while the monitor and reader threads
  // go on adding.
  std::vector<std::string> Get() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return events_;
  }

 private:
  void Add(std::string event) {
    std::lock_guard<std::mutex> guard(mutex_);
    events_.push_back(std::move(event));
  }
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
};

using Events = std::vector<std::string>;
using testing::WaitUntil;

// Serves a simulated keyboard in a fresh bus folder and points the backend at the same folder.
// monitor_ is built but its thread is not started: tests call Scan and Probe on it directly, or
// leave it idle and run a monitor of their own on the same link and events.
class VirtualBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(busFolder_.Path().empty());
    bus_ = busFolder_.Path();
    keyboard_ = std::make_shared<kbsim::SimKeyboard>(kbsim::kSimModel128);
    server_ = std::make_unique<kbsim::VhidServer>(keyboard_, bus_);
    // Start returns an error text; an empty one means success.
    ASSERT_EQ(server_->Start(), "");
    backend_ = std::make_shared<platform::VhidBackend>(bus_);
    link_ = std::make_unique<DeviceLink>(backend_);
    link_->readTimeoutMs = 100;
    monitor_ = std::make_unique<DeviceMonitor>(*link_, events_);
  }
  void TearDown() override {
    // The monitor works on link_ and events_, so it goes before them, and before the server leaves
    // the bus.
    monitor_.reset();
    server_.reset();
  }

  // Declared first and so destroyed last, after the server and the backend that work in this
  // folder.
  vardex::testing::TempFolder busFolder_{"vardex-bus-", "/tmp"};
  std::filesystem::path bus_;
  std::shared_ptr<kbsim::SimKeyboard> keyboard_;
  std::unique_ptr<kbsim::VhidServer> server_;
  std::shared_ptr<platform::VhidBackend> backend_;
  std::unique_ptr<DeviceLink> link_;
  RecordingEvents events_;
  std::unique_ptr<DeviceMonitor> monitor_;
};

TEST_F(VirtualBusTest, ConnectionReadsTheKeyboardAndCommandsReachItsStorage) {
  ASSERT_TRUE(monitor_->Scan());
  ASSERT_TRUE(link_->present);
  EXPECT_EQ(events_.Get(), (Events{"arrived 320f:5000"}));
  EXPECT_EQ(link_->imageLength, 512);
  const ConnectionReads reads = ReadAtConnection(*link_);
  EXPECT_TRUE(reads.defaultKeyMapRead);
  EXPECT_TRUE(reads.deviceBlockRead);
  EXPECT_TRUE(link_->DefaultKeyMapRead());
  EXPECT_EQ(link_->MacroCapacity(), keyboard_->Storage().MacroCapacity());

  std::vector<uint8_t> image(512);
  // The factor 7 makes neighbouring 56-byte chunks differ, so a misplaced chunk shows: byte 0 is
  // 0, but byte 56 is 392 - 256 = 136.
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7);
  ASSERT_EQ(BeginConfig(*link_), DeviceResult::Ok);
  ASSERT_EQ(WriteKeyMap(*link_, image, 2), DeviceResult::Ok);
  ASSERT_EQ(EndConfig(*link_), DeviceResult::Ok);
  std::vector<uint8_t> back(512);
  ASSERT_EQ(ReadKeyMap(*link_, back, 2), DeviceResult::Ok);
  EXPECT_EQ(back, image);
}

TEST_F(VirtualBusTest, ErrorStatusesAndMissingRepliesFromTheKeyboard) {
  ASSERT_TRUE(monitor_->Scan());
  std::array<uint8_t, kDeviceBlockSize> block{};
  keyboard_->ForceStatus(0xFE, 1);
  EXPECT_EQ(ReadDeviceBlock(*link_, block), DeviceResult::StatusFE);
  keyboard_->ForceStatus(0xFF, 1);
  EXPECT_EQ(ReadDeviceBlock(*link_, block), DeviceResult::StatusFF);
  // Every reply has to be dropped here, as a command is sent up to four times and a retry would
  // make good a single lost reply.
  keyboard_->DropReplies(kbsim::kEveryTime);
  EXPECT_EQ(ReadDeviceBlock(*link_, block), DeviceResult::NoDevice);
  keyboard_->ClearFaults();
  EXPECT_EQ(ReadDeviceBlock(*link_, block), DeviceResult::Ok);
}

TEST_F(VirtualBusTest, KeyboardVanishingMidTransferFailsCleanlyAndComesBack) {
  ASSERT_TRUE(monitor_->Scan());
  // The image takes ten frames, so the keyboard goes away with the transfer unfinished.
  keyboard_->UnplugAfterFrames(3);
  std::vector<uint8_t> image(512, 0x11);
  const DeviceResult result = WriteKeyMap(*link_, image, 0);
  // The loss can show up as a failed write or as a missing reply, depending on timing, so the test
  // rules out success and leaves the exact code open.
  EXPECT_NE(result, DeviceResult::Ok);
  // The server removes the socket in its own time; Probe has to come after that to find the
  // keyboard gone.
  ASSERT_TRUE(WaitUntil([&] { return !std::filesystem::exists(server_->SocketPath(1)); }));
  monitor_->Probe();
  EXPECT_FALSE(link_->present);
  EXPECT_EQ(events_.Get(), (Events{"arrived 320f:5000", "left"}));
  std::array<uint8_t, kDeviceBlockSize> block{};
  EXPECT_EQ(ReadDeviceBlock(*link_, block), DeviceResult::NoDevice);

  keyboard_->Replug();
  // Scan is called once and its result asserted, so both files of the interface must be back
  // before it looks.
  ASSERT_TRUE(WaitUntil([&] {
    return std::filesystem::exists(server_->SocketPath(1)) &&
           std::filesystem::exists(server_->DescPath(1));
  }));
  ASSERT_TRUE(monitor_->Scan());
  EXPECT_TRUE(link_->present);
  EXPECT_EQ(events_.Get(), (Events{"arrived 320f:5000", "left", "arrived 320f:5000"}));
  EXPECT_EQ(ReadDeviceBlock(*link_, block), DeviceResult::Ok);
}

// With probes minutes apart, only the command channel's hang-up can tell the running monitor in
// time that the keyboard left; a stop wakes the monitor out of that wait.
TEST_F(VirtualBusTest, MonitorLearnsOfRemovalFromTheChannelHangingUp) {
  const auto never = std::chrono::minutes(10);
  DeviceMonitor monitor(*link_, events_, MonitorTiming{std::chrono::milliseconds(5), never, never});
  monitor.Start();
  ASSERT_TRUE(WaitUntil([&] { return monitor.Connected(); }));
  keyboard_->Unplug();
  ASSERT_TRUE(WaitUntil([&] { return !monitor.Connected(); }));
  EXPECT_FALSE(link_->present);

  keyboard_->Replug();
  ASSERT_TRUE(WaitUntil([&] { return monitor.Connected(); }));
  EXPECT_EQ(events_.Get(), (Events{"arrived 320f:5000", "left", "arrived 320f:5000"}));
  std::atomic<bool> stopped{false};
  // Stop runs on a second thread so that the wait below can put a limit on how long it may take.
  std::thread stopper([&] {
    monitor.Stop();
    stopped = true;
  });
  // An EXPECT, so that the join is reached even on failure: an ASSERT would return and destroy a
  // joinable std::thread, which terminates the program.
  EXPECT_TRUE(WaitUntil([&] { return stopped.load(); }));
  stopper.join();
}

// With every interval minutes long, the monitor and the reader learn of the keyboard coming and
// going from the bus folder's changes alone, and a stop still wakes them at once.
TEST_F(VirtualBusTest, MonitorAndReaderWaitForTheBusFolderInsteadOfLooking) {
  const auto never = std::chrono::minutes(10);
  keyboard_->Unplug();
  // The bus has to be empty before the monitor starts, or it could report an arrival in place of
  // "no keyboard at start".
  ASSERT_TRUE(WaitUntil([&] { return !std::filesystem::exists(server_->SocketPath(1)); }));
  DeviceMonitor monitor(*link_, events_, MonitorTiming{never, never, never});
  ConsumerReportReader reader(backend_, events_, never);
  monitor.Start();
  reader.Start();
  ASSERT_TRUE(WaitUntil([&] { return events_.Get().size() == 1; }));
  EXPECT_EQ(events_.Get(), (Events{"no keyboard at start"}));

  // The second round shows that both go on watching after a first arrival and removal.
  for (int round = 0; round < 2; ++round) {
    keyboard_->Replug();
    ASSERT_TRUE(WaitUntil([&] { return monitor.Connected(); })) << round;
    // The monitor's command channel is one connection to interface 1 and the reader's is another,
    // so two mean that both have found the keyboard.
    ASSERT_TRUE(WaitUntil([&] { return server_->ConnectionCount(1) >= 2; })) << "the reader";
    keyboard_->Unplug();
    ASSERT_TRUE(WaitUntil([&] { return !monitor.Connected(); })) << round;
  }
  EXPECT_EQ(events_.Get(), (Events{"no keyboard at start", "arrived 320f:5000", "left",
                                   "arrived 320f:5000", "left"}));
  const auto start = std::chrono::steady_clock::now();
  reader.Stop();
  monitor.Stop();
  // Both threads may be in ten-minute waits, so stopping within five seconds means that those
  // waits were cut short.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// The bus folder removed and made again (a new simulator session): the old folder's watch sees
// nothing more, and the monitor and the reader watch the new folder and find the keyboard on it.
TEST_F(VirtualBusTest, MonitorAndReaderFollowABusFolderMadeAgain) {
  // The 50 ms intervals fit six times into the 300 ms pause below, which gives both threads time
  // to look at the bus while it is empty.
  DeviceMonitor monitor(*link_, events_,
                        MonitorTiming{std::chrono::milliseconds(50), std::chrono::milliseconds(50),
                                      std::chrono::milliseconds(50)});
  ConsumerReportReader reader(backend_, events_, std::chrono::milliseconds(50));
  monitor.Start();
  reader.Start();
  ASSERT_TRUE(WaitUntil([&] { return monitor.Connected(); }));
  server_.reset();
  ASSERT_TRUE(WaitUntil([&] { return !monitor.Connected(); }));
  std::filesystem::remove_all(bus_);
  std::filesystem::create_directory(bus_);
  // Time for both to take in the folder's removal before the keyboard comes.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The same keyboard is served by a new server object, so the connections counted below are new
  // ones and not left over from before the removal.
  server_ = std::make_unique<kbsim::VhidServer>(keyboard_, bus_);
  ASSERT_EQ(server_->Start(), "");
  ASSERT_TRUE(WaitUntil([&] { return monitor.Connected(); }));
  ASSERT_TRUE(WaitUntil([&] { return server_->ConnectionCount(1) >= 2; })) << "the reader";
  reader.Stop();
  monitor.Stop();
}

TEST_F(VirtualBusTest, ProfileKeyOnTheKeyboardReachesTheReader) {
  ConsumerReportReader reader(backend_, events_, std::chrono::milliseconds(10));
  reader.Start();
  // A report sent before the reader has connected would have nobody to take it, so the profile
  // switch waits for the connection.
  ASSERT_TRUE(WaitUntil([&] { return server_->ConnectionCount(1) > 0; }));
  ASSERT_TRUE(keyboard_->SwitchProfile(2));
  // Waiting for the first announcement before causing the second keeps the expected order fixed.
  ASSERT_TRUE(WaitUntil([&] { return events_.Get().size() == 1; }));
  keyboard_->SendConsumerUsage(kbsim::kUsageLightingChanged);
  ASSERT_TRUE(WaitUntil([&] { return events_.Get().size() == 2; }));
  reader.Stop();
  EXPECT_EQ(events_.Get(), (Events{"announced profile-changed", "announced lighting-changed"}));
}

}  // namespace
}  // namespace vardex::device
