#include "platform/hid/vhid_backend.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/descriptor_samples.h"
#include "platform/hid/vhid_description.h"
#include "platform/test_support.h"

namespace vardex::platform {
namespace {

namespace fs = std::filesystem;
using namespace vardex::platform::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Clock = std::chrono::steady_clock;

constexpr auto kSlack = std::chrono::seconds(5);
const HidAccess kReadWrite{true, true, false};
const HidAccess kProbe{false, false, false};

// A device on the bus as another program would serve it: STEM.desc plus a listening socket.
class BusDevice {
 public:
  BusDevice(const fs::path& bus, const std::string& stem, uint16_t vid, uint16_t pid,
            uint16_t interfaceNumber, const std::vector<uint8_t>& descriptor)
      : stem_(bus / stem) {
    VhidDescription d;
    d.attributes = {vid, pid, 0x0102};
    d.interfaceNumber = interfaceNumber;
    d.descriptor = descriptor;
    WriteFile(stem_.string() + ".desc", SerializeVhidDescription(d));
    listener_.reset(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string sock = stem_.string() + ".sock";
    std::strncpy(address.sun_path, sock.c_str(), sizeof address.sun_path - 1);
    ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_.get(), 8);
  }
  // The host's connect() completes from the backlog; this takes it.
  int accept() {
    connections_.emplace_back(::accept(listener_.get(), nullptr, nullptr));
    return connections_.back().get();
  }
  // Unlinks first, then closes the connections, as a device leaving the bus does.
  void leave() {
    fs::remove(stem_.string() + ".desc");
    fs::remove(stem_.string() + ".sock");
    connections_.clear();
    listener_.reset();
  }
  std::string path(const std::string& identity) const {
    return "vhid:" + stem_.string() + "?" + identity;
  }

 private:
  fs::path stem_;
  os::UniqueFd listener_;
  std::vector<os::UniqueFd> connections_;
};

TEST(VhidDescription, RoundTripsAndRejectsDamage) {
  VhidDescription d;
  d.attributes = {0x320F, 0x5000, 0x0102};
  d.interfaceNumber = 1;
  d.descriptor = kVendorCommand;
  const std::vector<uint8_t> bytes = SerializeVhidDescription(d);
  ASSERT_EQ(bytes.size(), 16 + kVendorCommand.size());
  EXPECT_THAT(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16),
              ElementsAre('V', 'H', 'I', 'D', 1, 0, 0x0F, 0x32, 0x00, 0x50, 0x02, 0x01, 1, 0,
                          kVendorCommand.size(), 0));
  const auto parsed = ParseVhidDescription(bytes);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->attributes.productId, 0x5000);
  EXPECT_EQ(parsed->attributes.versionNumber, 0x0102);
  EXPECT_EQ(parsed->descriptor, kVendorCommand);

  auto damaged = [&](size_t offset, uint8_t value) {
    std::vector<uint8_t> copy = bytes;
    copy[offset] = value;
    return ParseVhidDescription(copy);
  };
  EXPECT_EQ(damaged(0, 'X'), std::nullopt);   // magic
  EXPECT_EQ(damaged(4, 2), std::nullopt);     // version
  EXPECT_EQ(damaged(15, 0x10), std::nullopt);  // length over 4096
  EXPECT_EQ(ParseVhidDescription(std::span(bytes).first(bytes.size() - 1)), std::nullopt);
  EXPECT_EQ(ParseVhidDescription(std::span(bytes).first(10)), std::nullopt);
}

class VhidTest : public ::testing::Test {
 protected:
  fs::path bus() const { return dir_.path(); }
  TempDir dir_;
  VhidBackend backend_{dir_.path()};
};

TEST_F(VhidTest, EnumeratesDevicesWithSocketsAndSkipsBrokenOnes) {
  BusDevice keyboard(bus(), "kb-if1", 0x320F, 0x5000, 1, kComposite);
  BusDevice boot(bus(), "kb-if0", 0x320F, 0x5000, 0, kBootKeyboard);
  WriteText(bus() / "broken.desc", "VHID but nothing else");
  WriteFile(bus() / "broken.sock", {});  // not a socket either
  VhidDescription lonely{{0x320F, 0x5000, 0}, 2, kMouse};
  WriteFile(bus() / "no-socket.desc", SerializeVhidDescription(lonely));
  BusDevice garbled(bus(), "garbled", 0x320F, 0x5000, 3, {0xC0});

  EXPECT_THAT(backend_.enumerate(),
              ::testing::Optional(ElementsAre(boot.path("vid_320f&pid_5000&mi_00"),
                                              keyboard.path("vid_320f&pid_5000&mi_01&col01"),
                                              keyboard.path("vid_320f&pid_5000&mi_01&col02"),
                                              keyboard.path("vid_320f&pid_5000&mi_01&col03"))));
}

TEST_F(VhidTest, MissingBusFolderIsABusWithoutDevices) {
  VhidBackend nowhere(bus() / "not-there");
  EXPECT_THAT(nowhere.enumerate(), ::testing::Optional(IsEmpty()));
}

TEST_F(VhidTest, NumberedReportsTravelUnchangedAndForeignOnesAreSkipped) {
  BusDevice keyboard(bus(), "kb", 0x320F, 0x5000, 1, kComposite);
  auto command = backend_.open(keyboard.path("vid_320f&pid_5000&mi_01&col03"), kReadWrite);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->attributes().vendorId, 0x320F);
  EXPECT_EQ(command->collection(), 3);
  const int device = keyboard.accept();

  std::vector<uint8_t> frame(64, 0x5A);
  frame[0] = 4;
  EXPECT_TRUE(command->write(frame, 1000).ok);
  EXPECT_EQ(ReceiveMessage(device), frame);

  SendMessage(device, {3, 0x01, 0x04});  // consumer report: another collection
  std::vector<uint8_t> reply(64, 0x6B);
  reply[0] = 4;
  SendMessage(device, reply);
  std::vector<uint8_t> buffer(64);
  const HidTransferResult result = command->read(buffer, 1000);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.transferred, 64u);
  EXPECT_EQ(buffer, reply);
}

TEST_F(VhidTest, UnnumberedReportsLoseAndRegainTheZeroByte) {
  BusDevice boot(bus(), "boot", 0x320F, 0x5000, 0, kBootKeyboard);
  auto channel = backend_.open(boot.path("vid_320f&pid_5000&mi_00"), kReadWrite);
  ASSERT_NE(channel, nullptr);
  const int device = boot.accept();

  EXPECT_TRUE(channel->write(std::vector<uint8_t>{0x00, 0x02}, 1000).ok);
  EXPECT_THAT(ReceiveMessage(device), ElementsAre(0x02));
  SendMessage(device, {0x02, 0x00, 0x04, 0, 0, 0, 0, 0});
  std::vector<uint8_t> buffer(9);
  EXPECT_EQ(channel->read(buffer, 1000).transferred, 9u);
  EXPECT_THAT(buffer, ElementsAre(0, 0x02, 0x00, 0x04, 0, 0, 0, 0, 0));
}

TEST_F(VhidTest, LeavingTheBusFailsTheReadAndTheProbe) {
  BusDevice keyboard(bus(), "kb", 0x320F, 0x5000, 1, kComposite);
  const std::string path = keyboard.path("vid_320f&pid_5000&mi_01&col03");
  auto command = backend_.open(path, kReadWrite);
  ASSERT_NE(command, nullptr);
  keyboard.accept();
  EXPECT_NE(backend_.open(path, kProbe), nullptr);

  keyboard.leave();
  std::vector<uint8_t> buffer(64);
  EXPECT_FALSE(command->read(buffer, -1).ok);
  EXPECT_TRUE(command->removed());
  EXPECT_EQ(backend_.open(path, kProbe), nullptr);
  EXPECT_EQ(backend_.open(path, kReadWrite), nullptr);
}

TEST_F(VhidTest, WriteHonoursTheTimeOutWhenTheDeviceStopsReading) {
  BusDevice keyboard(bus(), "kb", 0x320F, 0x5000, 1, kComposite);
  auto command = backend_.open(keyboard.path("vid_320f&pid_5000&mi_01&col03"), kReadWrite);
  ASSERT_NE(command, nullptr);
  keyboard.accept();
  std::vector<uint8_t> frame(64, 0);
  frame[0] = 4;
  int accepted = 0;
  while (accepted < 100000 && command->write(frame, 0).ok) ++accepted;
  ASSERT_GT(accepted, 0);
  const auto start = Clock::now();
  EXPECT_FALSE(command->write(frame, 100).ok);
  EXPECT_LT(Clock::now() - start, kSlack);
  EXPECT_FALSE(command->removed());
}

TEST_F(VhidTest, SystemBackendFollowsTheBusVariable) {
  BusDevice keyboard(bus(), "kb", 0x320F, 0x5000, 1, kVendorCommand);
  const char* previous = std::getenv("VARDEX_VHID_DIR");
  const std::string saved = previous ? previous : "";
  ::setenv("VARDEX_VHID_DIR", bus().c_str(), 1);
  auto system = MakeSystemHidBackend();
  EXPECT_THAT(system->enumerate(),
              ::testing::Optional(ElementsAre(keyboard.path("vid_320f&pid_5000&mi_01"))));
  if (previous) {
    ::setenv("VARDEX_VHID_DIR", saved.c_str(), 1);
  } else {
    ::unsetenv("VARDEX_VHID_DIR");
  }
}

}  // namespace
}  // namespace vardex::platform
