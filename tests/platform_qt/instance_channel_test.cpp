// The instance channel end to end in one process: the Qt server on this thread's event loop, the
// POSIX sender on its own thread, as a second start would be.
#include "platform/qt/instance_channel.h"
#include "platform/os/instance_client.h"
#include "platform/os/unique_fd.h"
#include "support/wait_until.h"
#include "temp_dir.h"
#include "test_app.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace os = vardex::platform::os;
namespace vq = vardex::platform::qt;
using vardex::testing::TempDir;
using vardex::testing::WaitUntil;

namespace {

// The server is built with this marker and Send expects it by default; a sender expecting another
// value ends with Refused.
constexpr std::uint32_t kMarker = 0x4D41494E;
// Has to differ from each Delivery value cast to int, or a finished send would look unfinished.
constexpr int kPending = -1;

// Waits while this thread's event loop runs, so the server can work.
template <typename Condition>
bool WaitServing(Condition condition) {
  // The server lives on this thread, so a wait that did not process events would block the very
  // answer it waits for.
  return WaitUntil([&] {
    QCoreApplication::processEvents();
    return condition();
  });
}

class InstanceChannel : public ::testing::Test {
 protected:
  InstanceChannel() { vardex::testing::TestApp(); }

  // Delivers on a thread of its own; `result` turns from kPending into the Delivery.
  std::jthread Send(os::InstanceMessage message, std::atomic<int>& result,
                    std::uint32_t expected = kMarker) {
    // The message and the expected marker are copied, but result is held by reference. Declare it
    // before the returned jthread, whose destructor joins, so that it outlives the thread.
    return std::jthread([this, message, &result, expected] {
      result = static_cast<int>(os::DeliverInstanceMessage(socket_, message, expected));
    });
  }

  TempDir temp_;
  // Built from temp_, so it must stay declared after it.
  std::filesystem::path socket_ = temp_.Path() / "NARVEL08.sock";
};

// The first message's handler sends a second message and waits for its answer. This shows that the
// server keeps working during a handler, and that an answer means the handler has returned.
TEST_F(InstanceChannel, AnswersOnlyAfterTheHandlerAndKeepsServingMeanwhile) {
  vq::InstanceServer server(kMarker, ::getuid());
  ASSERT_TRUE(server.Listen(socket_));
  std::atomic<int> first{kPending}, second{kPending};
  std::vector<os::InstanceMessage> handled;
  server.SetHandler([&](const os::InstanceMessage& message) {
    handled.push_back(message);
    // Only the first message starts a nested send. The second returns here at once, otherwise each
    // handler would start another.
    if (message.number != 0x5350) return;
    // As a message box would: the person takes their time, the event loop runs nested.
    std::jthread other = Send({0x4D4B, 0x4C4C494B}, second);
    EXPECT_TRUE(WaitServing([&] { return second != kPending; }));
    // This handler is still on the stack, so the outer sender must still be waiting although the
    // later message has been answered.
    EXPECT_EQ(first.load(), kPending) << "answered before its handler returned";
  });
  std::jthread sender = Send({0x5350, 0x4F50454E}, first);
  ASSERT_TRUE(WaitServing([&] { return first != kPending; }));
  EXPECT_EQ(first.load(), static_cast<int>(os::Delivery::Handled));
  EXPECT_EQ(second.load(), static_cast<int>(os::Delivery::Handled));
  // The outer message comes first because it is recorded before the nested send starts.
  const std::vector<os::InstanceMessage> expected{{0x5350, 0x4F50454E}, {0x4D4B, 0x4C4C494B}};
  EXPECT_EQ(handled, expected);
}

TEST_F(InstanceChannel, PeerOfAnotherUserIsRefusedUnhandled) {
  vq::InstanceServer server(kMarker, ::getuid() + 1);  // we play the stranger
  ASSERT_TRUE(server.Listen(socket_));
  QSignalSpy refused(&server, &vq::InstanceServer::PeerRefused);
  int handled = 0;
  server.SetHandler([&](const os::InstanceMessage&) { ++handled; });
  std::atomic<int> result{kPending};
  std::jthread sender = Send({0x5350, 0x4F50454E}, result);
  ASSERT_TRUE(WaitServing([&] { return result != kPending; }));
  // The sender learns only that the connection went away; the refusal itself shows in the server's
  // signal.
  EXPECT_EQ(result.load(), static_cast<int>(os::Delivery::PeerGone));
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(refused.count(), 1);
}

TEST_F(InstanceChannel, MalformedLineIsDroppedWithoutAnswer) {
  vq::InstanceServer server(kMarker, ::getuid());
  ASSERT_TRUE(server.Listen(socket_));
  QSignalSpy refused(&server, &vq::InstanceServer::PeerRefused);
  int handled = 0;
  server.SetHandler([&](const os::InstanceMessage&) { ++handled; });
  // In turn: one field only, a third field, and 35 digits without a space.
  for (const char* line :
       {"OPEN\n", "5350 4F50454E 1\n", "12345678901234567890123456789012345\n"}) {
    // A plain socket is used because the regular sender formats its message itself and could not
    // produce these lines.
    os::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_GT(::send(fd.Get(), line, std::strlen(line), MSG_NOSIGNAL), 0);
    // Starts at 1 so that both 0 and -1 end the wait; the check after it then tells a clean close
    // from an error.
    std::atomic<ssize_t> got{1};
    // recv blocks, so it runs on its own thread while this one serves the events that make the
    // server close.
    std::jthread reader([&] {
      char buffer[16];
      got = ::recv(fd.Get(), buffer, sizeof buffer, 0);  // 0: closed without an answer
    });
    ASSERT_TRUE(WaitServing([&] { return got.load() <= 0; })) << line;
    EXPECT_EQ(got.load(), 0) << line;
  }
  EXPECT_EQ(handled, 0);
  // Each malformed line counts as one refused peer, just as a foreign user does.
  EXPECT_EQ(refused.count(), 3);
}

TEST_F(InstanceChannel, SocketOfADeadInstanceIsReplaced) {
  {
    // Closing a bound Unix socket leaves its file behind, so the end of this block leaves what a
    // crashed instance would.
    os::UniqueFd dead(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(dead.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  ASSERT_TRUE(std::filesystem::exists(socket_));
  vq::InstanceServer server(kMarker, ::getuid());
  // A plain bind to an existing path fails with EADDRINUSE, so Listen has to clear the dead file
  // first.
  ASSERT_TRUE(server.Listen(socket_));
  std::atomic<int> result{kPending};
  std::jthread sender = Send({0x5452, 0x50524F46}, result);
  ASSERT_TRUE(WaitServing([&] { return result != kPending; }));
  EXPECT_EQ(result.load(), static_cast<int>(os::Delivery::Handled));
}

// The user is right and only the marker differs. The sender must report Refused, which is distinct
// from the PeerGone it gets when the server drops it.
TEST_F(InstanceChannel, WrongMarkerIsNotTakenForTheInstance) {
  vq::InstanceServer server(0x12345678, ::getuid());
  ASSERT_TRUE(server.Listen(socket_));
  std::atomic<int> result{kPending};
  std::jthread sender = Send({0x5350, 0x4F50454E}, result);
  ASSERT_TRUE(WaitServing([&] { return result != kPending; }));
  EXPECT_EQ(result.load(), static_cast<int>(os::Delivery::Refused));
}

}  // namespace
