// The device link against the simulated keyboard served on a temporary virtual HID bus, the way
// a separate keyboard process is reached.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "device/command_protocol.h"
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

class CountingWindow : public MainWindowPort {
 public:
  void SendProfileMessage() override { ++profileMessages; }
  void SendDeviceLost() override { ++deviceLost; }
  void HideMainWindow() override {}
  void PostOpen() override { ++opens; }
  void SetTrayIcon(int id) override { trayIcon = id; }
  void StartOneShotTimer(int id, int) override { lastTimer = id; }
  void ShowMessage(std::string_view) override { ++messages; }

  std::atomic<int> profileMessages{0};
  std::atomic<int> deviceLost{0};
  std::atomic<int> opens{0};
  std::atomic<int> trayIcon{0};
  std::atomic<int> lastTimer{0};
  std::atomic<int> messages{0};
};

using testing::WaitUntil;

class VirtualBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(busFolder_.Path().empty());
    bus_ = busFolder_.Path();
    keyboard_ = std::make_shared<kbsim::SimKeyboard>(kbsim::kSimModel128);
    server_ = std::make_unique<kbsim::VhidServer>(keyboard_, bus_);
    ASSERT_EQ(server_->Start(), "");
    backend_ = std::make_shared<platform::VhidBackend>(bus_);
    link_ = std::make_unique<DeviceLink>(backend_);
    link_->readTimeoutMs = 100;
    tray_ = std::make_unique<TrayIconState>(window_);
    monitor_ = std::make_unique<DeviceMonitor>(*link_, app_, window_, *tray_);
  }
  void TearDown() override {
    monitor_.reset();
    server_.reset();
  }

  vardex::testing::TempFolder busFolder_{"vardex-bus-", "/tmp"};
  std::filesystem::path bus_;
  std::shared_ptr<kbsim::SimKeyboard> keyboard_;
  std::unique_ptr<kbsim::VhidServer> server_;
  std::shared_ptr<platform::VhidBackend> backend_;
  std::unique_ptr<DeviceLink> link_;
  AppState app_;
  CountingWindow window_;
  std::unique_ptr<TrayIconState> tray_;
  std::unique_ptr<DeviceMonitor> monitor_;
};

TEST_F(VirtualBusTest, ConnectionReadsTheKeyboardAndCommandsReachItsStorage) {
  ASSERT_TRUE(monitor_->Scan());
  ASSERT_TRUE(link_->present);
  EXPECT_EQ(window_.profileMessages, 1);
  EXPECT_EQ(window_.opens, 1);
  EXPECT_EQ(window_.trayIcon, kTrayIconConnected);
  EXPECT_EQ(link_->imageLength, 512);
  EXPECT_EQ(app_.macroCapacity, keyboard_->Storage().MacroCapacity());
  EXPECT_EQ(window_.messages, 0);

  std::vector<uint8_t> image(512);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7);
  ASSERT_EQ(BeginConfig(*link_), kResultOk);
  ASSERT_EQ(WriteKeyMap(*link_, image, 2), kResultOk);
  ASSERT_EQ(EndConfig(*link_), kResultOk);
  std::vector<uint8_t> back(512);
  ASSERT_EQ(ReadKeyMap(*link_, back, 2), kResultOk);
  EXPECT_EQ(back, image);
}

TEST_F(VirtualBusTest, ErrorStatusesAndMissingRepliesFromTheKeyboard) {
  ASSERT_TRUE(monitor_->Scan());
  std::array<uint8_t, kDeviceBlockSize> block{};
  keyboard_->ForceStatus(0xFE, 1);
  EXPECT_EQ(ReadDeviceBlock(*link_, block), kResultStatusFE);
  keyboard_->ForceStatus(0xFF, 1);
  EXPECT_EQ(ReadDeviceBlock(*link_, block), kResultStatusFF);
  keyboard_->DropReplies(kbsim::kEveryTime);
  EXPECT_EQ(ReadDeviceBlock(*link_, block), kResultNoDevice);
  keyboard_->ClearFaults();
  EXPECT_EQ(ReadDeviceBlock(*link_, block), kResultOk);
}

TEST_F(VirtualBusTest, KeyboardVanishingMidTransferFailsCleanlyAndComesBack) {
  ASSERT_TRUE(monitor_->Scan());
  keyboard_->UnplugAfterFrames(3);
  std::vector<uint8_t> image(512, 0x11);
  const int32_t result = WriteKeyMap(*link_, image, 0);
  EXPECT_NE(result, kResultOk);
  ASSERT_TRUE(WaitUntil([&] { return !std::filesystem::exists(server_->SocketPath(1)); }));
  monitor_->Probe();
  EXPECT_FALSE(link_->present);
  EXPECT_EQ(window_.deviceLost, 1);
  EXPECT_EQ(window_.trayIcon, kTrayIconDisconnected);
  std::array<uint8_t, kDeviceBlockSize> block{};
  EXPECT_EQ(ReadDeviceBlock(*link_, block), kResultNoDevice);

  keyboard_->Replug();
  ASSERT_TRUE(WaitUntil([&] {
    return std::filesystem::exists(server_->SocketPath(1)) &&
           std::filesystem::exists(server_->DescPath(1));
  }));
  ASSERT_TRUE(monitor_->Scan());
  EXPECT_TRUE(link_->present);
  EXPECT_EQ(window_.profileMessages, 2);
  EXPECT_EQ(window_.opens, 1);  // opened automatically once per run only
  EXPECT_EQ(ReadDeviceBlock(*link_, block), kResultOk);
}

// With probes minutes apart, only the command channel's hang-up can tell the running monitor in
// time that the keyboard left; a stop wakes the monitor out of that wait.
TEST_F(VirtualBusTest, MonitorLearnsOfRemovalFromTheChannelHangingUp) {
  const auto never = std::chrono::minutes(10);
  DeviceMonitor monitor(*link_, app_, window_, *tray_,
                        MonitorTiming{std::chrono::milliseconds(5), never, never});
  monitor.Start();
  ASSERT_TRUE(WaitUntil([&] { return app_.deviceConnected.load(); }));
  keyboard_->Unplug();
  ASSERT_TRUE(WaitUntil([&] { return !app_.deviceConnected.load(); }));
  EXPECT_FALSE(link_->present);
  EXPECT_EQ(window_.deviceLost, 1);
  EXPECT_EQ(window_.trayIcon, kTrayIconDisconnected);

  keyboard_->Replug();
  ASSERT_TRUE(WaitUntil([&] { return app_.deviceConnected.load(); }));
  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    monitor.Stop();
    stopped = true;
  });
  EXPECT_TRUE(WaitUntil([&] { return stopped.load(); }));
  stopper.join();
}

TEST_F(VirtualBusTest, ProfileKeyOnTheKeyboardReachesTheReader) {
  ConsumerReportReader reader(backend_, window_, *tray_, std::chrono::milliseconds(10));
  reader.Start();
  ASSERT_TRUE(WaitUntil([&] { return server_->ConnectionCount(1) > 0; }));
  ASSERT_TRUE(keyboard_->SwitchProfile(2));
  ASSERT_TRUE(WaitUntil([&] { return window_.lastTimer == kTimerProfileChanged; }));
  keyboard_->SendConsumerUsage(kbsim::kUsageLightingChanged);
  ASSERT_TRUE(WaitUntil([&] { return window_.lastTimer == kTimerLightingChanged; }));
  reader.Stop();
}

}  // namespace
}  // namespace vardex::device
