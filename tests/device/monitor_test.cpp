#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "device/command_frame.h"
#include "device/consumer_report_reader.h"
#include "device/device_monitor.h"
#include "device/supported_devices.h"
#include "platform/os/unique_fd.h"
#include "support/fake_hid_backend.h"
#include "support/wait_until.h"

namespace vardex::device {
namespace {

using testing::Bytes;
using testing::FakeHidBackend;
using testing::FakeInterface;

// Records what the device threads ask of the main window.
class RecordingWindow : public MainWindowPort {
 public:
  void SendProfileMessage() override { Add("UM_PROFILE"); }
  void SendDeviceLost() override { Add("UM_DEVICE_LOST"); }
  void HideMainWindow() override { Add("hide"); }
  void PostOpen() override { Add("UM_OPEN"); }
  void SetTrayIcon(int id) override { Add("tray " + std::to_string(id)); }
  void StartOneShotTimer(int id, int period) override {
    Add("timer " + std::to_string(id) + " " + std::to_string(period));
  }
  void ShowMessage(std::string_view key) override { Add(std::string(key)); }

  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> guard(mutex_);
    return events_;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    events_.clear();
  }

 private:
  void Add(std::string e) {
    std::lock_guard<std::mutex> guard(mutex_);
    events_.push_back(std::move(e));
  }
  std::mutex mutex_;
  std::vector<std::string> events_;
};

using Events = std::vector<std::string>;

// A keyboard whose command interface answers every request; byte 11 of the device block is 32.
std::optional<Bytes> Answer(const Bytes& request) {
  Bytes reply = request;
  reply[frame::kStatus] = 0;
  if (request[frame::kCommand] == 3) reply[frame::kPayload + 11] = 32;
  if (request[frame::kCommand] == 15) reply[frame::kPayload] = 0x5A;
  return reply;
}

FakeInterface CommandInterface(const std::string& stem, uint16_t vid, uint16_t pid) {
  char ids[64];
  std::snprintf(ids, sizeof ids, "?vid_%04x&pid_%04x&mi_01&col02", vid, pid);
  return {stem + ids, {vid, pid, 1}, testing::VendorCommandDescriptor(), 1, Answer};
}

class MonitorTest : public ::testing::Test {
 protected:
  MonitorTest()
      : backend_(std::make_shared<FakeHidBackend>()),
        link_(backend_),
        tray_(window_),
        monitor_(link_, app_, window_, tray_) {
    link_.readTimeoutMs = 20;
  }

  std::shared_ptr<FakeHidBackend> backend_;
  DeviceLink link_;
  AppState app_;
  RecordingWindow window_;
  TrayIconState tray_;
  DeviceMonitor monitor_;
};

TEST_F(MonitorTest, FirstScanWithoutKeyboardSuppressesTheAutomaticOpening) {
  ASSERT_TRUE(monitor_.Scan());
  EXPECT_TRUE(window_.Events().empty());  // callback ran with 0 and returned at once
  EXPECT_TRUE(app_.suppressAutoShow);
  EXPECT_EQ(tray_.Shown(), kTrayIconDisconnected);

  backend_->Plug(CommandInterface("a", 0x0C45, 0x5004));
  ASSERT_TRUE(monitor_.Scan());
  EXPECT_EQ(window_.Events(), (Events{"UM_PROFILE", "tray 141"}));
  EXPECT_EQ(app_.macroCapacity, 32u * 128u);
  EXPECT_EQ(link_.DefaultKeyMap()[0], 0x5A);
}

TEST_F(MonitorTest, FirstConnectionOpensTheWindowOnceOnly) {
  backend_->Plug(CommandInterface("a", 0x0C45, 0x5004));
  ASSERT_TRUE(monitor_.Scan());
  EXPECT_EQ(window_.Events(), (Events{"UM_PROFILE", "tray 141", "UM_OPEN"}));
  EXPECT_TRUE(link_.present);

  window_.Clear();
  monitor_.Probe();
  EXPECT_TRUE(window_.Events().empty());
  backend_->Unplug(link_.CommandChannel().DevicePath());
  monitor_.Probe();
  EXPECT_FALSE(link_.present);
  EXPECT_EQ(app_.currentProfile, -1);
  EXPECT_EQ(window_.Events(), (Events{"UM_DEVICE_LOST", "hide", "tray 128"}));

  window_.Clear();
  backend_->Plug(CommandInterface("a", 0x0C45, 0x5004));
  ASSERT_TRUE(monitor_.Scan());
  EXPECT_EQ(window_.Events(), (Events{"UM_PROFILE", "tray 141"}));
}

TEST_F(MonitorTest, OnlySupportedCommandInterfacesAreUsed) {
  backend_->Plug(CommandInterface("a", 0x0C45, 0x5005));
  backend_->Plug(CommandInterface("b", 0x320F, 0x5004));
  FakeInterface boot = CommandInterface("c", 0x0C45, 0x5004);
  boot.path = "c?vid_0c45&pid_5004&mi_00";
  boot.descriptor = testing::BootKeyboardDescriptor();
  backend_->Plug(boot);
  ASSERT_TRUE(monitor_.Scan());
  EXPECT_FALSE(link_.present);
  EXPECT_EQ(backend_->OpenCount("a?vid_0c45&pid_5005&mi_01&col02"), 0);
  EXPECT_EQ(backend_->OpenCount(boot.path), 1);  // opened, found not to match, closed
  EXPECT_FALSE(link_.CommandChannel().IsOpen());
}

TEST_F(MonitorTest, ConnectingAModelSetsItsSizes) {
  backend_->Plug(CommandInterface("b", 0x320F, 0x5000));
  ASSERT_TRUE(monitor_.Scan());
  EXPECT_EQ(link_.keyCount, 128);
  EXPECT_EQ(link_.imageLength, 512);
  EXPECT_EQ(link_.profileStride, 512);

  backend_->Unplug(link_.CommandChannel().DevicePath());
  monitor_.Probe();
  backend_->Plug(CommandInterface("a", 0x0C45, 0x5004));
  ASSERT_TRUE(monitor_.Scan());
  EXPECT_EQ(link_.keyCount, 126);
  EXPECT_EQ(link_.imageLength, 378);
}

TEST_F(MonitorTest, UnreadableDefaultKeyMapIsReportedAndTheOldOneKept) {
  DefaultKeyMapImage sevens{};
  sevens.fill(7);
  link_.SetDefaultKeyMap(sevens);
  FakeInterface iface = CommandInterface("a", 0x0C45, 0x5004);
  iface.responder = [](const Bytes& request) -> std::optional<Bytes> {
    if (request[frame::kCommand] == 15) return std::nullopt;
    return Answer(request);
  };
  backend_->Plug(iface);
  ASSERT_TRUE(monitor_.Scan());
  EXPECT_EQ(window_.Events().front(), "MAIN_DEFAULT_MATRIX_PROMPT");
  EXPECT_EQ(link_.DefaultKeyMap()[0], 7);
  EXPECT_EQ(app_.macroCapacity, 32u * 128u);
}

// Every link starts with the initial image, so an owner that applies after a failed read never
// sends zeros; a replaced image is published whole to readers on other threads.
TEST(DeviceLinkTest, DefaultKeyMapStartsInitialAndIsReplacedWhole) {
  DeviceLink link(std::make_shared<FakeHidBackend>());
  const DefaultKeyMapImage initial = link.DefaultKeyMap();
  EXPECT_EQ(initial, InitialDefaultKeyMapImage());
  EXPECT_EQ((std::vector<uint8_t>(initial.begin(), initial.begin() + 3)), (Bytes{5, 0, 0}));
  EXPECT_EQ((std::vector<uint8_t>(initial.begin() + 24, initial.begin() + 27)),
            (Bytes{2, 2, 0x29}));
  EXPECT_TRUE(std::all_of(initial.begin() + 64 * 3, initial.end(), [](uint8_t b) { return !b; }));

  DefaultKeyMapImage ones{};
  ones.fill(1);
  DefaultKeyMapImage twos{};
  twos.fill(2);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) link.SetDefaultKeyMap(i % 2 ? ones : twos);
    done = true;
  });
  int torn = 0;
  while (!done) {
    const DefaultKeyMapImage seen = link.DefaultKeyMap();
    if (seen != ones && seen != twos && seen != initial) ++torn;
  }
  writer.join();
  EXPECT_EQ(torn, 0);
}

TEST_F(MonitorTest, ThreadFindsAKeyboardThatArrivesLater) {
  DeviceMonitor monitor(link_, app_, window_, tray_,
                        MonitorTiming{std::chrono::milliseconds(5), std::chrono::milliseconds(5)});
  monitor.Start();
  backend_->Plug(CommandInterface("a", 0x0C45, 0x5004));
  ASSERT_TRUE(testing::WaitUntil([&] { return app_.deviceConnected.load(); }));
  backend_->Unplug(link_.CommandChannel().DevicePath());
  EXPECT_TRUE(testing::WaitUntil([&] { return !app_.deviceConnected.load(); }));
  monitor.Stop();
}

// Channels that can report hang-up while their interface stays listed, as hidraw does for a
// moment: it wakes its readers before the node disappears. Counts the presence probes.
class HangingUpBackend : public FakeHidBackend {
 public:
  std::unique_ptr<platform::HidChannel> Open(const std::string& path,
                                             platform::HidAccess access) override {
    auto inner = FakeHidBackend::Open(path, access);
    if (!inner || (!access.read && !access.write)) return inner;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
    std::lock_guard<std::mutex> guard(mutex_);
    deviceEnds_.emplace_back(ends[1]);
    return std::make_unique<Channel>(std::move(inner), ends[0]);
  }
  bool IsPresent(const std::string& path) override {
    ++probes;
    return HidBackend::IsPresent(path);
  }
  // Every channel opened so far reports hang-up from now on.
  void HangUp() {
    std::lock_guard<std::mutex> guard(mutex_);
    deviceEnds_.clear();
  }

  std::atomic<int> probes{0};

 private:
  class Channel : public platform::HidChannel {
   public:
    Channel(std::unique_ptr<platform::HidChannel> inner, int hostEnd)
        : inner_(std::move(inner)), hostEnd_(hostEnd) {}
    const platform::HidAttributes& Attributes() const override { return inner_->Attributes(); }
    std::span<const uint8_t> ReportDescriptor() const override {
      return inner_->ReportDescriptor();
    }
    int Collection() const override { return inner_->Collection(); }
    platform::HidTransferResult Write(std::span<const uint8_t> report, int timeoutMs) override {
      return inner_->Write(report, timeoutMs);
    }
    platform::HidTransferResult Read(std::span<uint8_t> buffer, int timeoutMs) override {
      return inner_->Read(buffer, timeoutMs);
    }
    void Cancel() override { inner_->Cancel(); }
    bool Removed() const override { return inner_->Removed(); }
    int HangupFd() const override { return hostEnd_.Get(); }

   private:
    std::unique_ptr<platform::HidChannel> inner_;
    platform::os::UniqueFd hostEnd_;
  };

  std::mutex mutex_;
  std::vector<platform::os::UniqueFd> deviceEnds_;
};

// A hang-up is followed by a probe at once; when that still finds the interface, the keyboard
// stays connected and the monitor goes back to probing at the probe interval instead of spinning
// on the hang-up that stays reported.
TEST(HangupWaitTest, HangupWithTheInterfaceStillListedKeepsTheKeyboard) {
  auto backend = std::make_shared<HangingUpBackend>();
  backend->Plug(CommandInterface("a", 0x0C45, 0x5004));
  DeviceLink link(backend);
  link.readTimeoutMs = 20;
  AppState app;
  RecordingWindow window;
  TrayIconState tray(window);
  const auto never = std::chrono::minutes(10);
  DeviceMonitor monitor(link, app, window, tray,
                        MonitorTiming{std::chrono::milliseconds(5), never, never});
  monitor.Start();
  ASSERT_TRUE(testing::WaitUntil([&] { return app.deviceConnected.load(); }));
  EXPECT_EQ(backend->probes, 0);  // waiting for hang-up, not probing

  backend->HangUp();
  ASSERT_TRUE(testing::WaitUntil([&] { return backend->probes >= 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // room for a spin to show
  EXPECT_EQ(backend->probes, 1);
  EXPECT_TRUE(app.deviceConnected);
  EXPECT_TRUE(link.present);
  monitor.Stop();
}

// A keyboard that is there but may not be opened is named as such, not as "no keyboard".
TEST(DeniedInterfacesTest, CommandInterfacesThatMayNotBeOpenedAreListed) {
  class DenyingBackend : public FakeHidBackend {
   public:
    bool AccessDenied(const std::string& path, platform::HidAccess access) override {
      return path.rfind("denied", 0) == 0 && access.read;
    }
  };
  auto backend = std::make_shared<DenyingBackend>();
  backend->Plug(CommandInterface("denied", 0x0C45, 0x5004));
  backend->Plug(CommandInterface("open", 0x320F, 0x5000));
  backend->Plug(FakeInterface{"denied-consumer?vid_0c45&pid_5004&mi_01&col01",
                              {0x0C45, 0x5004, 1},
                              testing::ConsumerArrayDescriptor(),
                              1,
                              nullptr});
  backend->Plug(CommandInterface("denied-other", 0x046D, 0xC077));  // not a supported keyboard
  EXPECT_EQ(DeniedCommandInterfaces(backend),
            (std::vector<std::string>{"denied?vid_0c45&pid_5004&mi_01&col02"}));
}

TEST_F(MonitorTest, EnumerationFailureEndsTheThread) {
  backend_->failEnumeration = true;
  EXPECT_FALSE(monitor_.FirstContact());
  EXPECT_FALSE(monitor_.Scan());
}

class ConsumerReaderTest : public ::testing::Test {
 protected:
  ConsumerReaderTest()
      : backend_(std::make_shared<FakeHidBackend>()),
        tray_(window_),
        reader_(backend_, window_, tray_, std::chrono::milliseconds(5)) {
    backend_->Plug(
        FakeInterface{kPath, {0x0C45, 0x5004, 1}, testing::ConsumerArrayDescriptor(), 1, nullptr});
  }

  void Send(uint16_t usage) {
    backend_->SendInput(kPath,
                        {3, static_cast<uint8_t>(usage & 0xFF), static_cast<uint8_t>(usage >> 8)});
  }
  bool WaitFor(size_t count) {
    return testing::WaitUntil([&] { return window_.Events().size() >= count; });
  }
  bool WaitForOpens(int count) {
    return testing::WaitUntil([&] { return backend_->OpenCount(kPath) >= count; });
  }

  static constexpr const char* kPath = "k?vid_0c45&pid_5004&mi_01&col01";
  std::shared_ptr<FakeHidBackend> backend_;
  RecordingWindow window_;
  TrayIconState tray_;
  ConsumerReportReader reader_;
};

TEST_F(ConsumerReaderTest, ReportsBecomeTimersAndTrayPictures) {
  tray_.Request(kTrayIconConnected);
  window_.Clear();
  reader_.Start();
  ASSERT_TRUE(WaitForOpens(1));
  Send(kUsageLightingChanged);
  ASSERT_TRUE(WaitFor(1));
  Send(kUsageProfileChanged);
  ASSERT_TRUE(WaitFor(2));
  Send(0x1801);  // nothing
  Send(kUsageActivity);
  ASSERT_TRUE(WaitFor(3));
  Send(kUsageActivityEnd);
  ASSERT_TRUE(WaitFor(4));
  reader_.Stop();
  EXPECT_EQ(window_.Events(), (Events{"timer 1051 0", "timer 1053 0", "tray 142", "tray 141"}));
}

TEST_F(ConsumerReaderTest, StopWakesAReadWithoutTimeOut) {
  reader_.Start();
  ASSERT_TRUE(WaitForOpens(1));
  reader_.Stop();  // must return although the keyboard never sends anything
  // The woken reader ended instead of going back to scanning and opening the keyboard again.
  EXPECT_EQ(backend_->OpenCount(kPath), 1);
}

// A backend whose opens wait at a gate, so that a test can act while the reader is inside open().
class GatedBackend : public platform::HidBackend {
 public:
  explicit GatedBackend(std::shared_ptr<FakeHidBackend> inner) : inner_(std::move(inner)) {}
  std::optional<std::vector<std::string>> Enumerate() override { return inner_->Enumerate(); }
  std::unique_ptr<platform::HidChannel> Open(const std::string& path,
                                             platform::HidAccess access) override {
    std::unique_lock<std::mutex> lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
    return inner_->Open(path, access);
  }
  bool WaitEntered() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return entered_; });
  }
  void Release() {
    std::lock_guard<std::mutex> guard(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::shared_ptr<FakeHidBackend> inner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false;
  bool released_ = false;
};

// Stopping never touches the reader's device from outside: a stop that comes while the reader
// opens the keyboard lets the open finish on the reader's thread, which then ends without
// reading.
TEST_F(ConsumerReaderTest, StopWhileTheReaderOpensTheKeyboard) {
  auto gated = std::make_shared<GatedBackend>(backend_);
  ConsumerReportReader reader(gated, window_, tray_, std::chrono::milliseconds(5));
  reader.Start();
  ASSERT_TRUE(gated->WaitEntered());
  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    reader.Stop();
    stopped = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  gated->Release();
  EXPECT_TRUE(testing::WaitUntil([&] { return stopped.load(); }));
  stopper.join();
  EXPECT_EQ(backend_->OpenCount(kPath), 1);
}

TEST_F(ConsumerReaderTest, UnpluggedKeyboardSendsTheReaderBackToScanning) {
  reader_.Start();
  ASSERT_TRUE(WaitForOpens(1));
  backend_->Unplug(kPath);
  backend_->Plug(
      FakeInterface{kPath, {0x0C45, 0x5004, 1}, testing::ConsumerArrayDescriptor(), 1, nullptr});
  ASSERT_TRUE(WaitForOpens(2));
  Send(kUsageLightingChanged);
  ASSERT_TRUE(WaitFor(1));
  reader_.Stop();
}

TEST(TrayIconStateTest, ActivityPictureDoesNotReplaceTheRememberedOne) {
  RecordingWindow window;
  TrayIconState tray(window);
  tray.Request(kTrayIconDisconnected);  // same as shown: not re-sent
  tray.Request(kTrayIconConnected);
  tray.ShowActivity();
  tray.ShowActivity();
  tray.Restore();
  EXPECT_EQ(window.Events(), (Events{"tray 141", "tray 142", "tray 141"}));
  EXPECT_EQ(tray.Remembered(), kTrayIconConnected);
}

}  // namespace
}  // namespace vardex::device
