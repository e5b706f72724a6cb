/*
 * Plays HID devices on a folder that serves as a bus and checks how the backend finds, opens and
 * talks to them. BusDevice writes a description file and listens on a socket beside it, while the
 * VhidTest fixture owns the folder that the devices and the backend share. A typical test creates
 * a device, opens one collection by its path, takes the waiting connection with Accept and then
 * compares raw messages with what the channel writes and reads. Accept blocks, so it has to come
 * after the Open that connects. The tests are single-threaded and rely on the sockets' kernel
 * queues to hold messages between calls.
 */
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

// Only an upper bound for slow machines: a write limited to 100 ms must end within 5 s, so a hang
// fails without exact timing being tested.
constexpr auto kSlack = std::chrono::seconds(5);
const HidAccess kReadWrite{true, true, false};
// Asks for neither reading nor writing, so it only finds out whether the device is there.
const HidAccess kProbe{false, false, false};

// A device on the bus as another program would serve it: STEM.desc plus a listening socket.
class BusDevice {
 public:
  // The socket is already listening when the constructor returns, so a test may call Open at once;
  // the connection waits in the backlog until Accept.
  BusDevice(const fs::path& bus, const std::string& stem, uint16_t vid, uint16_t pid,
            uint16_t interfaceNumber, const std::vector<uint8_t>& descriptor)
      : stem_(bus / stem) {
    VhidDescription d;
    d.attributes = {vid, pid, 0x0102};
    d.interfaceNumber = interfaceNumber;
    d.descriptor = descriptor;
    WriteFile(stem_.string() + ".desc", SerializeVhidDescription(d));
    listener_.Reset(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string sock = stem_.string() + ".sock";
    // The address was zeroed above, so copying at most size - 1 bytes leaves a terminating zero.
    std::strncpy(address.sun_path, sock.c_str(), sizeof address.sun_path - 1);
    ::bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_.Get(), 8);
  }
  // The host's connect() completes from the backlog; this takes it.
  int Accept() {
    // connections_ keeps ownership. The returned number is borrowed and must not be closed by the
    // test; it stays valid until Leave or the end of the device.
    connections_.emplace_back(::accept(listener_.Get(), nullptr, nullptr));
    return connections_.back().Get();
  }
  // Unlinks first, then closes the connections, as a device leaving the bus does.
  void Leave() {
    // With the files gone first, a host that sees its connection close and looks again can no
    // longer find the device.
    fs::remove(stem_.string() + ".desc");
    fs::remove(stem_.string() + ".sock");
    connections_.clear();
    listener_.Reset();
  }
  // The identity must be the one the backend derives, for example "vid_320f&pid_5000&mi_01&col03"
  // for the third collection of interface 1.
  std::string Path(const std::string& identity) const {
    return "vhid:" + stem_.string() + "?" + identity;
  }

 private:
  // Folder and name without a suffix; ".desc" and ".sock" are appended to it, which ties the two
  // files together.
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
  // The 16 header bytes hold 16-bit fields with the low byte first: vendor 0x320F becomes 0F 32
  // and product 0x5000 becomes 00 50. The last pair is the descriptor's length.
  EXPECT_THAT(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16),
              ElementsAre('V', 'H', 'I', 'D', 1, 0, 0x0F, 0x32, 0x00, 0x50, 0x02, 0x01, 1, 0,
                          kVendorCommand.size(), 0));
  const auto parsed = ParseVhidDescription(bytes);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->attributes.productId, 0x5000);
  EXPECT_EQ(parsed->attributes.versionNumber, 0x0102);
  EXPECT_EQ(parsed->descriptor, kVendorCommand);

  // Changes one byte of a good copy, so a rejection can only come from that byte.
  auto damaged = [&](size_t offset, uint8_t value) {
    std::vector<uint8_t> copy = bytes;
    copy[offset] = value;
    return ParseVhidDescription(copy);
  };
  EXPECT_EQ(damaged(0, 'X'), std::nullopt);    // magic
  EXPECT_EQ(damaged(4, 2), std::nullopt);      // version
  // Offset 15 is the high byte of the length, so 0x10 there adds 4096 to the descriptor's real
  // size.
  EXPECT_EQ(damaged(15, 0x10), std::nullopt);  // length over 4096
  // One byte short cuts the descriptor below its stated length; ten bytes do not even hold the
  // header.
  EXPECT_EQ(ParseVhidDescription(std::span(bytes).first(bytes.size() - 1)), std::nullopt);
  EXPECT_EQ(ParseVhidDescription(std::span(bytes).first(10)), std::nullopt);
}

class VhidTest : public ::testing::Test {
 protected:
  fs::path Bus() const { return dir_.Path(); }
  // Must stay declared before backend_, whose initialiser reads this path; members are initialised
  // in order of declaration.
  TempDir dir_;
  VhidBackend backend_{dir_.Path()};
};

// Each broken entry fails for a different reason and must not hide the good ones. The interface
// with several collections yields one path for each, with a col suffix, while the boot keyboard's
// path has none. kb-if0 is expected first although it was created second.
TEST_F(VhidTest, EnumeratesDevicesWithSocketsAndSkipsBrokenOnes) {
  BusDevice keyboard(Bus(), "kb-if1", 0x320F, 0x5000, 1, kComposite);
  BusDevice boot(Bus(), "kb-if0", 0x320F, 0x5000, 0, kBootKeyboard);
  WriteText(Bus() / "broken.desc", "VHID but nothing else");
  WriteFile(Bus() / "broken.sock", {});  // not a socket either
  // This description is valid, so the missing socket is the only reason to skip it.
  VhidDescription lonely{{0x320F, 0x5000, 0}, 2, kMouse};
  WriteFile(Bus() / "no-socket.desc", SerializeVhidDescription(lonely));
  // Socket and description file are in order here, but the descriptor is a lone End Collection
  // item that closes nothing.
  BusDevice garbled(Bus(), "garbled", 0x320F, 0x5000, 3, {0xC0});

  EXPECT_THAT(backend_.Enumerate(),
              ::testing::Optional(ElementsAre(boot.Path("vid_320f&pid_5000&mi_00"),
                                              keyboard.Path("vid_320f&pid_5000&mi_01&col01"),
                                              keyboard.Path("vid_320f&pid_5000&mi_01&col02"),
                                              keyboard.Path("vid_320f&pid_5000&mi_01&col03"))));
}

// An empty list, not nullopt: a missing folder does not count as a failed enumeration.
TEST_F(VhidTest, MissingBusFolderIsABusWithoutDevices) {
  VhidBackend nowhere(Bus() / "not-there");
  EXPECT_THAT(nowhere.Enumerate(), ::testing::Optional(IsEmpty()));
}

TEST_F(VhidTest, NumberedReportsTravelUnchangedAndForeignOnesAreSkipped) {
  BusDevice keyboard(Bus(), "kb", 0x320F, 0x5000, 1, kComposite);
  auto command = backend_.Open(keyboard.Path("vid_320f&pid_5000&mi_01&col03"), kReadWrite);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->Attributes().vendorId, 0x320F);
  EXPECT_EQ(command->Collection(), 3);
  const int device = keyboard.Accept();

  std::vector<uint8_t> frame(64, 0x5A);
  // The first byte is the report id. The third collection uses id 4, and the id stays in the
  // message on the socket.
  frame[0] = 4;
  EXPECT_TRUE(command->Write(frame, 1000).ok);
  EXPECT_EQ(ReceiveMessage(device), frame);

  SendMessage(device, {3, 0x01, 0x04});  // consumer report: another collection
  std::vector<uint8_t> reply(64, 0x6B);
  reply[0] = 4;
  SendMessage(device, reply);
  std::vector<uint8_t> buffer(64);
  // The foreign report was queued first, yet this single call must return the reply behind it.
  const HidTransferResult result = command->Read(buffer, 1000);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.transferred, 64u);
  EXPECT_EQ(buffer, reply);
}

// This keyboard has no report ids. The host side still carries a zero in the id's place, which
// must not reach the device: 00 02 is sent as 02, and 8 received bytes are read as 9.
TEST_F(VhidTest, UnnumberedReportsLoseAndRegainTheZeroByte) {
  BusDevice boot(Bus(), "boot", 0x320F, 0x5000, 0, kBootKeyboard);
  auto channel = backend_.Open(boot.Path("vid_320f&pid_5000&mi_00"), kReadWrite);
  ASSERT_NE(channel, nullptr);
  const int device = boot.Accept();

  EXPECT_TRUE(channel->Write(std::vector<uint8_t>{0x00, 0x02}, 1000).ok);
  EXPECT_THAT(ReceiveMessage(device), ElementsAre(0x02));
  SendMessage(device, {0x02, 0x00, 0x04, 0, 0, 0, 0, 0});
  std::vector<uint8_t> buffer(9);
  EXPECT_EQ(channel->Read(buffer, 1000).transferred, 9u);
  EXPECT_THAT(buffer, ElementsAre(0, 0x02, 0x00, 0x04, 0, 0, 0, 0, 0));
}

TEST_F(VhidTest, LeavingTheBusFailsTheReadAndTheProbe) {
  BusDevice keyboard(Bus(), "kb", 0x320F, 0x5000, 1, kComposite);
  const std::string path = keyboard.Path("vid_320f&pid_5000&mi_01&col03");
  auto command = backend_.Open(path, kReadWrite);
  ASSERT_NE(command, nullptr);
  keyboard.Accept();
  EXPECT_NE(backend_.Open(path, kProbe), nullptr);
  EXPECT_TRUE(backend_.IsPresent(path));

  keyboard.Leave();
  std::vector<uint8_t> buffer(64);
  // The device sent nothing, so only the closed connection can end this read.
  EXPECT_FALSE(command->Read(buffer, -1).ok);
  EXPECT_TRUE(command->Removed());
  EXPECT_EQ(backend_.Open(path, kProbe), nullptr);
  EXPECT_FALSE(backend_.IsPresent(path));
  // The removed channel is still held here; a fresh open of the same path must fail too.
  EXPECT_EQ(backend_.Open(path, kReadWrite), nullptr);
}

TEST_F(VhidTest, WriteHonoursTheTimeOutWhenTheDeviceStopsReading) {
  BusDevice keyboard(Bus(), "kb", 0x320F, 0x5000, 1, kComposite);
  auto command = backend_.Open(keyboard.Path("vid_320f&pid_5000&mi_01&col03"), kReadWrite);
  ASSERT_NE(command, nullptr);
  keyboard.Accept();
  std::vector<uint8_t> frame(64, 0);
  frame[0] = 4;
  // Nobody reads at the device's end, so writes that may not wait fill the queue until one fails.
  // The cap stops the loop if that never happens.
  int accepted = 0;
  while (accepted < 100000 && command->Write(frame, 0).ok) ++accepted;
  ASSERT_GT(accepted, 0);
  const auto start = Clock::now();
  EXPECT_FALSE(command->Write(frame, 100).ok);
  EXPECT_LT(Clock::now() - start, kSlack);
  // A full queue is a time-out, not a departure, so the channel must not report the device as
  // removed.
  EXPECT_FALSE(command->Removed());
}

TEST_F(VhidTest, SystemBackendFollowsTheBusVariable) {
  BusDevice keyboard(Bus(), "kb", 0x320F, 0x5000, 1, kVendorCommand);
  const char* previous = std::getenv("VARDEX_VHID_DIR");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = previous ? previous : "";
  ::setenv("VARDEX_VHID_DIR", Bus().c_str(), 1);
  // Has to be made after the variable is set, so that it can pick up this test's folder.
  auto system = MakeSystemHidBackend();
  EXPECT_THAT(system->Enumerate(),
              ::testing::Optional(ElementsAre(keyboard.Path("vid_320f&pid_5000&mi_01"))));
  // A variable that was not set is removed again, since leaving it empty would be a different
  // state for later tests.
  if (previous) {
    ::setenv("VARDEX_VHID_DIR", saved.c_str(), 1);
  } else {
    ::unsetenv("VARDEX_VHID_DIR");
  }
}

// The bus applies the socket's permission bits itself, for root too, as hidraw applies a node's:
// a keyboard without the udev rule can be played by any user.
TEST_F(VhidTest, SocketPermissionBitsDecideAccess) {
  BusDevice keyboard(Bus(), "kb", 0x320F, 0x5000, 1, kComposite);
  const std::string path = keyboard.Path("vid_320f&pid_5000&mi_01&col03");
  const fs::path socket = Bus() / "kb.sock";
  struct Case {
    fs::perms mode;
    bool readDenied;
    bool readWriteDenied;
  };
  // Read permission alone is enough for a reader but not for kReadWrite: with owner_read the first
  // check passes and the second is denied.
  for (const Case& c : {Case{fs::perms::none, true, true}, Case{fs::perms::owner_read, false, true},
                        Case{fs::perms::owner_read | fs::perms::owner_write, false, false}}) {
    // The same backend is used for all three modes, so a changed mode has to take effect without
    // building a new one.
    fs::permissions(socket, c.mode);
    EXPECT_EQ(backend_.AccessDenied(path, {true, false, false}), c.readDenied);
    EXPECT_EQ(backend_.AccessDenied(path, kReadWrite), c.readWriteDenied);
    // Open must agree with AccessDenied. It can succeed without an Accept because the connection
    // waits in the backlog.
    EXPECT_EQ(backend_.Open(path, kReadWrite) == nullptr, c.readWriteDenied);
    // A probe needs no permission: the keyboard is there either way.
    EXPECT_NE(backend_.Open(path, kProbe), nullptr);
  }
}

}  // namespace
}  // namespace vardex::platform
