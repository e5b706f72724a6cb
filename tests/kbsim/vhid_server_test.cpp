// The keyboard on the virtual HID bus, seen by raw client sockets and by the platform's own bus
// client.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "device/command_protocol.h"
#include "device/device_link.h"
#include "device/result_codes.h"
#include "kbsim/sim_frame.h"
#include "kbsim/vhid_server.h"
#include "kbsim_test_support.h"
#include "platform/hid/report_descriptor.h"
#include "platform/hid/vhid_backend.h"
#include "platform/le_bytes.h"
#include "platform/os/unique_fd.h"

namespace vardex::kbsim {

using platform::os::UniqueFd;
namespace {

using namespace std::chrono_literals;

// Serves a simulated keyboard on a bus folder of sockets and descriptor files and looks at it from
// the client's side. Raw tests connect to an interface's socket, where each message is one report,
// and use the socket closing and the files vanishing as signs that the keyboard left. The last
// test runs the host's own backend and command protocol over the same folder. The server reacts in
// its own time, so states that no received message confirms are awaited with WaitFor. Connect
// returns an empty descriptor when the connection fails.
UniqueFd Connect(const std::filesystem::path& path) {
  // SEQPACKET keeps message boundaries, so one send is one report and one recv returns one report.
  UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte less than the field holds; the zeroed struct supplies the terminator.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return {};
  return fd;
}

// One message, or nullopt on time-out; an empty vector when the keyboard closed the connection.
std::optional<std::vector<uint8_t>> Receive(const UniqueFd& fd, int timeoutMs = 2000) {
  pollfd p{fd.Get(), POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
  // Larger than the 64-byte report, so an overlong message would show in the size checks of the
  // callers.
  std::vector<uint8_t> buffer(256);
  const ssize_t n = ::recv(fd.Get(), buffer.data(), buffer.size(), 0);
  // A recv error gives an empty vector as well, the same as a closed connection.
  buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return buffer;
}

// MSG_NOSIGNAL turns a send to a closed connection into a false result instead of a SIGPIPE that
// would end the test program.
bool SendBytes(const UniqueFd& fd, std::span<const uint8_t> bytes) {
  return ::send(fd.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
         static_cast<ssize_t>(bytes.size());
}

// Tests the predicate before looking at the clock, so a condition that already holds returns at
// once. The steady clock keeps the limit right when the system time is changed.
template <typename Predicate>
bool WaitFor(Predicate predicate, std::chrono::milliseconds limit = 2000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!predicate()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

class VhidServerTest : public ::testing::Test {
 protected:
  // Start is checked here and not in a constructor, where ASSERT cannot be used.
  void SetUp() override {
    keyboard_ = std::make_shared<SimKeyboard>(kSimModel128);
    server_ = std::make_unique<VhidServer>(keyboard_, bus_.Path());
    ASSERT_EQ(server_->Start(), "");
  }
  // Looks at interface 1 only, and needs both its socket and its descriptor file.
  bool OnBus() const {
    return std::filesystem::exists(server_->SocketPath(1)) &&
           std::filesystem::exists(server_->DescPath(1));
  }

  // Declared first and so destroyed last: the folder outlives the server that keeps files in it.
  test::TempDir bus_;
  std::shared_ptr<SimKeyboard> keyboard_;
  std::unique_ptr<VhidServer> server_;
};

TEST_F(VhidServerTest, DescFilesCarryIdentityAndDescriptor) {
  for (int number : {0, 1}) {
    std::ifstream in(server_->DescPath(number), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GE(bytes.size(), 16u);
    // Numbers are stored low byte first: 0x0F, 0x32 is vendor 0x320F and 0x00, 0x50 is product
    // 0x5000. The interface number is the only byte here that differs between the two files.
    const std::vector<uint8_t> header{
        'V', 'H', 'I', 'D', 1, 0, 0x0F, 0x32, 0x00, 0x50, 0x00, 0x01, static_cast<uint8_t>(number),
        0};
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
    // The 16-bit length at offset 14 counts the report descriptor alone, which fills the file
    // after the 16-byte header.
    EXPECT_EQ(platform::ReadLeU16(bytes, 14), bytes.size() - 16);
  }
  std::ifstream in(server_->DescPath(1), std::ios::binary);
  const std::vector<uint8_t> desc{std::istreambuf_iterator<char>(in), {}};
  const auto parsed = platform::hid::ParseReportDescriptor(std::span(desc).subspan(16));
  ASSERT_TRUE(parsed.descriptor) << parsed.error.message;
  const auto& collections = parsed.descriptor->collections;
  ASSERT_EQ(collections.size(), 2u);
  EXPECT_EQ(collections[0].usagePage, 0x000C);
  EXPECT_EQ(collections[0].usage, 0x0001);
  EXPECT_EQ(collections[0].Caps(platform::hid::ReportKind::Input).reportByteLength, 3);
  EXPECT_EQ(collections[1].usagePage, 0xFF1C);
  EXPECT_EQ(collections[1].usage, 0x0092);
  EXPECT_EQ(collections[1].Caps(platform::hid::ReportKind::Input).reportByteLength, 64);
  EXPECT_EQ(collections[1].Caps(platform::hid::ReportKind::Output).reportByteLength, 64);
  // Report id 3, then the usage low byte first: 0x02, 0x04 is 0x0402.
  const std::vector<uint8_t> consumer{3, 0x02, 0x04};
  EXPECT_EQ(
      platform::hid::GetUsages(collections[0], platform::hid::ReportKind::Input, 0x000C, consumer),
      std::vector<uint16_t>{0x0402});
}

TEST_F(VhidServerTest, RepliesGoToEveryConnectionAndSilentClientsDoNoHarm) {
  { UniqueFd silent = Connect(server_->SocketPath(1)); }  // connects and closes at once
  UniqueFd first = Connect(server_->SocketPath(1));
  UniqueFd second = Connect(server_->SocketPath(1));
  ASSERT_TRUE(first && second);
  const Frame request = BuildRequest(3, 44, 0);
  ASSERT_TRUE(SendBytes(first, request));
  // Only the first client asked, yet both get the answer, so a client has to expect replies to
  // requests of others.
  for (const UniqueFd* fd : {&first, &second}) {
    const auto reply = Receive(*fd);
    ASSERT_TRUE(reply && reply->size() == 64);
    EXPECT_EQ((*reply)[kFrameCommand], 3);
    EXPECT_EQ((*reply)[kFramePayload + 11], kDefaultMacroUnits);
  }
  // The client that left at once drops out of the count when the server notices it, hence the
  // wait.
  EXPECT_TRUE(WaitFor([&] { return server_->ConnectionCount(1) == 2; }));
}

TEST_F(VhidServerTest, GarbageIsSurvivedAndShortFramesArePadded) {
  UniqueFd fd = Connect(server_->SocketPath(1));
  const std::vector<uint8_t> one{4}, junk{9, 9, 9}, huge(3000, 4);
  // The three go out in this order, but junk has an unknown report id and gets no answer, so the
  // next two replies belong to the one-byte and the long message.
  for (const auto* bytes : {&one, &junk, &huge}) SendBytes(fd, *bytes);
  // id 4 with zeros: command 0, checksum 0 -> an unknown command, answered with 0xFF
  auto reply = Receive(fd);
  ASSERT_TRUE(reply && reply->size() == 64);
  EXPECT_EQ((*reply)[kFrameStatus], kStatusError);
  reply = Receive(fd);  // the long one, cut to 64 bytes: bad checksum
  ASSERT_TRUE(reply && reply->size() == 64);
  EXPECT_EQ((*reply)[kFrameStatus], kStatusError);
  const Frame begin = BuildRequest(1, 0, 0);
  SendBytes(fd, std::span(begin).first(8));
  reply = Receive(fd);
  ASSERT_TRUE(reply && reply->size() == 64);
  EXPECT_EQ((*reply)[kFrameStatus], kStatusOk);
  // The one-byte, the long and the eight-byte frame count; the junk report does not.
  EXPECT_EQ(keyboard_->Stats().framesReceived, 3u);
}

TEST_F(VhidServerTest, UnplugUnlinksBeforeClosingAndReplugServesAgain) {
  UniqueFd fd = Connect(server_->SocketPath(1));
  ASSERT_TRUE(fd);
  // connect can return before the server has accepted the connection, so the test waits until the
  // server knows this client.
  ASSERT_TRUE(WaitFor([&] { return server_->ConnectionCount(1) == 1; }));
  keyboard_->Unplug();
  const auto closed = Receive(fd);
  // A time-out would give no value; an empty vector means the connection was closed.
  ASSERT_TRUE(closed.has_value());
  EXPECT_TRUE(closed->empty());
  EXPECT_FALSE(std::filesystem::exists(server_->SocketPath(1)));  // gone before the close
  EXPECT_FALSE(std::filesystem::exists(server_->DescPath(1)));
  // Both interfaces leave together, although only interface 1 had a client.
  EXPECT_FALSE(std::filesystem::exists(server_->SocketPath(0)));

  keyboard_->Replug();
  // The files come back some time after Replug returns, and connecting earlier would fail.
  ASSERT_TRUE(WaitFor([&] { return OnBus(); }));
  UniqueFd again = Connect(server_->SocketPath(1));
  ASSERT_TRUE(SendBytes(again, BuildRequest(1, 0, 0)));
  EXPECT_TRUE(Receive(again).has_value());
}

TEST_F(VhidServerTest, BootloaderFrameLeavesTheBusForTheDelay) {
  keyboard_->SetBootloaderDelayMs(400);
  UniqueFd fd = Connect(server_->SocketPath(1));
  Frame frame{};
  frame[0] = 4;
  // Bytes 3 and 4 are the command and length. The checksum stays zero, as this frame needs none.
  frame[3] = frame[4] = 0xEE;
  ASSERT_TRUE(SendBytes(fd, frame));
  const auto closed = Receive(fd);
  ASSERT_TRUE(closed && closed->empty());
  // The 400 ms delay has to be long enough for this check to run before the keyboard is back, and
  // short enough for the two-second wait that follows.
  EXPECT_FALSE(OnBus());
  EXPECT_TRUE(WaitFor([&] { return OnBus(); }));
}

TEST_F(VhidServerTest, UnplugAfterAnswersThenLeaves) {
  keyboard_->UnplugAfterFrames(2);
  UniqueFd fd = Connect(server_->SocketPath(1));
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(SendBytes(fd, BuildRequest(1, 0, 0)));
    // The second frame triggers the unplug but is answered first, so its reply arrives ahead of
    // the close.
    const auto reply = Receive(fd);
    ASSERT_TRUE(reply && reply->size() == 64) << i;
  }
  const auto closed = Receive(fd);
  ASSERT_TRUE(closed && closed->empty());
  EXPECT_FALSE(OnBus());
}

TEST_F(VhidServerTest, StopLeavesNothingOnTheBus) {
  // The client stays connected during Stop, to show that an open connection does not keep files on
  // the bus.
  UniqueFd fd = Connect(server_->SocketPath(1));
  server_->Stop();
  EXPECT_TRUE(std::filesystem::is_empty(bus_.Path()));
}

TEST_F(VhidServerTest, HostCommandProtocolWorksOverTheBus) {
  auto backend = std::make_shared<platform::VhidBackend>(bus_.Path());
  device::DeviceLink link(backend);
  const auto paths = backend->Enumerate();
  ASSERT_TRUE(paths);
  ASSERT_EQ(paths->size(), 3u);
  // Stays empty if no path matches, and the open below then fails the test.
  std::string command;
  for (const auto& path : *paths) {
    if (path.find("&col02") != std::string::npos) command = path;
  }
  ASSERT_TRUE(link.CommandChannel().Open(command, true, true));
  EXPECT_EQ(link.CommandChannel().Capabilities().usagePage, 0xFF1C);
  // The link's state is set by hand here, with the identity from the descriptor files.
  link.present = true;
  link.SetModel(0x320F, 0x5000);
  std::array<uint8_t, 44> block{};
  EXPECT_EQ(device::ReadDeviceBlock(link, block), device::DeviceResult::Ok);
  EXPECT_EQ(block[11], kDefaultMacroUnits);
  std::vector<uint8_t> map(512);
  EXPECT_EQ(device::ReadDefaultKeyMap(link, map), device::DeviceResult::Ok);
  // Kept in a local because the area below is a view into it.
  const SimStorage storage = keyboard_->Storage();
  const auto defaults = storage.Area(SimArea::DefaultKeyMap);
  EXPECT_EQ(map, std::vector<uint8_t>(defaults.begin(), defaults.end()));
  // Applies to one reply only; the host must report this status as its own result code and not as
  // a missing device.
  keyboard_->ForceStatus(kStatusOutOfRange, 1);
  EXPECT_EQ(device::ReadDeviceBlock(link, block), device::DeviceResult::StatusFE);
}

}  // namespace
}  // namespace vardex::kbsim
