#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "device/command_frame.h"
#include "device/command_protocol.h"
#include "device/connection_reads.h"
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
using Events = std::vector<std::string>;

const char* AnnouncementName(KeyboardAnnouncement announcement) {
  switch (announcement) {
    case KeyboardAnnouncement::LightingChanged: return "lighting-changed";
    case KeyboardAnnouncement::ProfileChanged: return "profile-changed";
    case KeyboardAnnouncement::ActivityStarted: return "activity-started";
    case KeyboardAnnouncement::ActivityEnded: return "activity-ended";
  }
  return "?";
}

// Records what the device layer reports, from whichever thread reports it, with the threads that
// reported.
class RecordingEvents : public KeyboardEvents {
 public:
  void KeyboardArrived(const KeyboardArrival& arrival) override {
    char text[32];
    std::snprintf(text, sizeof text, "arrived %04x:%04x", arrival.vendorId, arrival.productId);
    Add(text);
    std::lock_guard<std::mutex> guard(mutex_);
    lastCommandPath_ = arrival.commandPath;
  }
  void KeyboardLeft() override { Add("left"); }
  void NoKeyboardAtStart() override { Add("no keyboard at start"); }
  void KeyboardAnnounced(KeyboardAnnouncement announcement) override {
    Add(std::string("announced ") + AnnouncementName(announcement));
  }

  Events Get() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return events_;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    events_.clear();
  }
  std::string LastCommandPath() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return lastCommandPath_;
  }
  std::set<std::thread::id> Threads() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return threads_;
  }
  bool WaitFor(size_t count) const {
    return testing::WaitUntil([&] { return Get().size() >= count; });
  }
  bool WaitFor(const std::string& event) const {
    return testing::WaitUntil([&] {
      const Events seen = Get();
      return std::find(seen.begin(), seen.end(), event) != seen.end();
    });
  }

 private:
  void Add(std::string event) {
    std::lock_guard<std::mutex> guard(mutex_);
    events_.push_back(std::move(event));
    threads_.insert(std::this_thread::get_id());
  }
  mutable std::mutex mutex_;
  Events events_;
  std::string lastCommandPath_;
  std::set<std::thread::id> threads_;
};

// A keyboard whose command interface answers every request; byte 11 of the device block is 32,
// the default key map starts with 0x5A.
std::optional<Bytes> Answer(const Bytes& request) {
  Bytes reply = request;
  reply[frame::kStatus] = 0;
  if (request[frame::kCommand] == kCmdReadDeviceBlock) reply[frame::kPayload + 11] = 32;
  if (request[frame::kCommand] == kCmdReadDefaultKeyMap) reply[frame::kPayload] = 0x5A;
  return reply;
}

FakeInterface CommandInterface(const std::string& stem, uint16_t vid, uint16_t pid) {
  char ids[64];
  std::snprintf(ids, sizeof ids, "?vid_%04x&pid_%04x&mi_01&col02", vid, pid);
  return {stem + ids, {vid, pid, 1}, testing::VendorCommandDescriptor(), 1, Answer};
}

class MonitorTest : public ::testing::Test {
 protected:
  MonitorTest() : backend_(std::make_shared<FakeHidBackend>()), link_(backend_) {
    link_.readTimeoutMs = 20;
  }

  std::shared_ptr<FakeHidBackend> backend_;
  DeviceLink link_;
  RecordingEvents events_;
  DeviceMonitor monitor_{link_, events_};
};

// The first look reports "no keyboard" once; the arrival that follows opens the command channel
// and reports it without a single transfer: the connection reads are the listener's.
TEST_F(MonitorTest, NoKeyboardAtStartIsReportedOnceThenTheArrivalWithoutTransfers) {
  ASSERT_TRUE(monitor_.Scan());
  ASSERT_TRUE(monitor_.Scan());
  EXPECT_EQ(events_.Get(), (Events{"no keyboard at start"}));
  EXPECT_FALSE(monitor_.Connected());

  backend_->Plug(CommandInterface("a", 0x0C45, 0x5004));
  ASSERT_TRUE(monitor_.Scan());
  EXPECT_EQ(events_.Get(), (Events{"no keyboard at start", "arrived 0c45:5004"}));
  EXPECT_TRUE(monitor_.Connected());
  EXPECT_TRUE(link_.present);
  EXPECT_TRUE(link_.CommandChannel().IsOpen());
  EXPECT_EQ(events_.LastCommandPath(), "a?vid_0c45&pid_5004&mi_01&col02");
  EXPECT_TRUE(backend_->Written().empty());
}

// Removal and return are reported once each, in order. Both drop the default key map read from
// the keyboard before, so that no key map is built from another keyboard's image.
TEST_F(MonitorTest, RemovalAndReplugAreReportedInOrder) {
  backend_->Plug(CommandInterface("a", 0x0C45, 0x5004));
  ASSERT_TRUE(monitor_.Scan());
  monitor_.Probe();  // still there: nothing to report

  link_.SetDefaultKeyMap(DefaultKeyMapImage{});
  backend_->Unplug(link_.CommandChannel().DevicePath());
  monitor_.Probe();
  monitor_.Probe();
  EXPECT_FALSE(link_.present);
  EXPECT_FALSE(monitor_.Connected());
  EXPECT_FALSE(link_.DefaultKeyMapRead());

  link_.SetDefaultKeyMap(DefaultKeyMapImage{});
  backend_->Plug(CommandInterface("b", 0x320F, 0x5000));
  ASSERT_TRUE(monitor_.Scan());
  EXPECT_FALSE(link_.DefaultKeyMapRead());
  EXPECT_TRUE(monitor_.Connected());
  EXPECT_EQ(events_.Get(), (Events{"arrived 0c45:5004", "left", "arrived 320f:5000"}));
  EXPECT_EQ(events_.LastCommandPath(), "b?vid_320f&pid_5000&mi_01&col02");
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
  EXPECT_EQ(events_.Get(), (Events{"no keyboard at start"}));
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

TEST_F(MonitorTest, EnumerationFailureEndsTheThread) {
  backend_->failEnumeration = true;
  EXPECT_FALSE(monitor_.FirstContact());
  EXPECT_FALSE(monitor_.Scan());
  EXPECT_TRUE(events_.Get().empty());
}

// The first contact wakes the keyboard with one device-block read and leaves it closed and
// unreported: the first scan makes the arrival.
TEST_F(MonitorTest, FirstContactWakesTheKeyboardWithoutReportingIt) {
  backend_->Plug(CommandInterface("a", 0x0C45, 0x5004));
  ASSERT_TRUE(monitor_.FirstContact());
  const auto written = backend_->Written();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0][frame::kCommand], kCmdReadDeviceBlock);
  EXPECT_FALSE(link_.present);
  EXPECT_FALSE(link_.CommandChannel().IsOpen());
  EXPECT_TRUE(events_.Get().empty());
}

// The connection reads, each one failing on its own: what could not be read keeps the value
// from before (the old key map image is never replaced by a failed read), and the default key
// map counts as read only when it came from this connection.
struct ConnectionReadCase {
  const char* name;
  uint8_t failingCommand;  // 0: none
  ConnectionReads expected;
  uint8_t firstDefaultKeyMapByte;
  uint32_t macroCapacity;
};

class ConnectionReadsTest : public MonitorTest,
                            public ::testing::WithParamInterface<ConnectionReadCase> {};

TEST_P(ConnectionReadsTest, ReadsTheDefaultKeyMapAndTheMacroCapacity) {
  const ConnectionReadCase& c = GetParam();
  DefaultKeyMapImage sevens{};
  sevens.fill(7);
  link_.SetDefaultKeyMap(sevens);  // as read from an earlier connection
  link_.SetMacroCapacity(5);
  FakeInterface iface = CommandInterface("a", 0x0C45, 0x5004);
  iface.responder = [failing = c.failingCommand](const Bytes& request) -> std::optional<Bytes> {
    if (request[frame::kCommand] == failing) return std::nullopt;
    return Answer(request);
  };
  backend_->Plug(iface);
  ASSERT_TRUE(monitor_.Scan());

  const ConnectionReads reads = ReadAtConnection(link_);
  EXPECT_EQ(reads.defaultKeyMapRead, c.expected.defaultKeyMapRead);
  EXPECT_EQ(reads.deviceBlockRead, c.expected.deviceBlockRead);
  EXPECT_EQ(link_.DefaultKeyMapRead(), c.expected.defaultKeyMapRead);
  EXPECT_EQ(link_.DefaultKeyMap()[0], c.firstDefaultKeyMapByte);
  EXPECT_EQ(link_.MacroCapacity(), c.macroCapacity);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionReadsTest,
    ::testing::Values(
        ConnectionReadCase{"AllAnswered", 0, {true, true}, 0x5A, 32u * 128u},
        ConnectionReadCase{
            "DefaultKeyMapUnread", kCmdReadDefaultKeyMap, {false, true}, 7, 32u * 128u},
        ConnectionReadCase{"DeviceBlockUnread", kCmdReadDeviceBlock, {true, false}, 0x5A, 5}),
    [](const auto& param) { return std::string(param.param.name); });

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
  DeviceMonitor monitor(link_, events_,
                        MonitorTiming{std::chrono::milliseconds(5), std::chrono::milliseconds(5)});
  monitor.Start();
  ASSERT_TRUE(events_.WaitFor(1));
  backend_->Plug(CommandInterface("a", 0x0C45, 0x5004));
  ASSERT_TRUE(testing::WaitUntil([&] { return monitor.Connected(); }));
  backend_->Unplug(link_.CommandChannel().DevicePath());
  EXPECT_TRUE(testing::WaitUntil([&] { return !monitor.Connected(); }));
  monitor.Stop();
  EXPECT_EQ(events_.Get(), (Events{"no keyboard at start", "arrived 0c45:5004", "left"}));
  const auto threads = events_.Threads();
  ASSERT_EQ(threads.size(), 1u);  // the monitor's own thread
  EXPECT_NE(*threads.begin(), std::this_thread::get_id());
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
  RecordingEvents events;
  const auto never = std::chrono::minutes(10);
  DeviceMonitor monitor(link, events, MonitorTiming{std::chrono::milliseconds(5), never, never});
  monitor.Start();
  ASSERT_TRUE(testing::WaitUntil([&] { return monitor.Connected(); }));
  EXPECT_EQ(backend->probes, 0);  // waiting for hang-up, not probing

  backend->HangUp();
  ASSERT_TRUE(testing::WaitUntil([&] { return backend->probes >= 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // room for a spin to show
  EXPECT_EQ(backend->probes, 1);
  EXPECT_TRUE(monitor.Connected());
  EXPECT_TRUE(link.present);
  monitor.Stop();
  EXPECT_EQ(events.Get(), (Events{"arrived 0c45:5004"}));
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

class ConsumerReaderTest : public ::testing::Test {
 protected:
  ConsumerReaderTest()
      : backend_(std::make_shared<FakeHidBackend>()),
        reader_(backend_, events_, std::chrono::milliseconds(5)) {
    PlugConsumer();
  }

  void PlugConsumer() {
    backend_->Plug(
        FakeInterface{kPath, {0x0C45, 0x5004, 1}, testing::ConsumerArrayDescriptor(), 1, nullptr});
  }
  void Send(uint16_t usage) {
    backend_->SendInput(kPath,
                        {3, static_cast<uint8_t>(usage & 0xFF), static_cast<uint8_t>(usage >> 8)});
  }
  bool WaitForOpens(int count) {
    return testing::WaitUntil([&] { return backend_->OpenCount(kPath) >= count; });
  }

  static constexpr const char* kPath = "k?vid_0c45&pid_5004&mi_01&col01";
  std::shared_ptr<FakeHidBackend> backend_;
  RecordingEvents events_;
  ConsumerReportReader reader_;
};

// Four usages announce something; every other usage, the keyboard's own 0x1801..0x1804 among
// them, is ignored.
TEST_F(ConsumerReaderTest, DispatchAnnouncesTheFourUsagesAndIgnoresTheRest) {
  const struct {
    uint16_t usage;
    const char* announced;  // nullptr: ignored
  } cases[] = {
      {kUsageLightingChanged, "announced lighting-changed"},
      {kUsageProfileChanged, "announced profile-changed"},
      {kUsageActivity, "announced activity-started"},
      {kUsageActivityEnd, "announced activity-ended"},
      {0x0000, nullptr},
      {0x0400, nullptr},
      {0x0403, nullptr},
      {0x1801, nullptr},
      {0x1804, nullptr},
      {0x180F, nullptr},
      {0x1812, nullptr},
      {0x0104, nullptr},  // 0x0401 byte-swapped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.usage);
    events_.Clear();
    reader_.Dispatch(c.usage);
    EXPECT_EQ(events_.Get(), c.announced ? Events{c.announced} : Events{});
    EXPECT_EQ(AnnouncementOfUsage(c.usage).has_value(), c.announced != nullptr);
  }
}

// Reports read from the keyboard reach the listener in the order sent, all on the reader's own
// thread.
TEST_F(ConsumerReaderTest, ReportsAreAnnouncedInOrderOnTheReadersThread) {
  reader_.Start();
  ASSERT_TRUE(WaitForOpens(1));
  Send(kUsageLightingChanged);
  Send(kUsageProfileChanged);
  Send(0x1801);  // nothing
  Send(kUsageActivity);
  Send(kUsageActivityEnd);
  ASSERT_TRUE(events_.WaitFor(4));
  reader_.Stop();
  EXPECT_EQ(events_.Get(), (Events{"announced lighting-changed", "announced profile-changed",
                                   "announced activity-started", "announced activity-ended"}));
  const auto threads = events_.Threads();
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_NE(*threads.begin(), std::this_thread::get_id());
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
  ConsumerReportReader reader(gated, events_, std::chrono::milliseconds(5));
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
  PlugConsumer();
  ASSERT_TRUE(WaitForOpens(2));
  Send(kUsageLightingChanged);
  ASSERT_TRUE(events_.WaitFor(1));
  reader_.Stop();
  EXPECT_EQ(events_.Get(), (Events{"announced lighting-changed"}));
}

}  // namespace
}  // namespace vardex::device
