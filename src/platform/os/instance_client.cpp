/*
 * Delivers one message over a Unix stream socket and waits for the answering line. Connecting is
 * retried while nobody listens; then the peer's user is checked before anything is sent, the
 * message is written whole, and the answer is read up to its newline. The outcome of the step that
 * ended the exchange becomes the result. The descriptor lives in a UniqueFd, so every return
 * closes the connection.
 */
#include "platform/os/instance_client.h"

#include "platform/os/deadline.h"
#include "platform/os/peer_credentials.h"
#include "platform/os/poll_wait.h"
#include "platform/os/unique_fd.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

namespace vardex::platform::os {
namespace {

enum class ConnectResult { Connected, NotListening, Failed };

// Makes a fresh socket for each attempt and sets out only on success. NotListening is the one
// result the caller retries; Failed ends the delivery at once.
ConnectResult ConnectOnce(const sockaddr_un& address, UniqueFd& out) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return ConnectResult::Failed;
  int rc;
  do {
    rc = ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    out = std::move(fd);
    return ConnectResult::Connected;
  }
  // No socket file yet, or a file without a listener (a dead instance's), or a full backlog.
  if (errno == ENOENT || errno == ECONNREFUSED || errno == EAGAIN) {
    return ConnectResult::NotListening;
  }
  return ConnectResult::Failed;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // send() may take only part of the text, hence the loop. MSG_NOSIGNAL makes a closed peer an
    // error return here instead of a SIGPIPE, which by default would end the process.
    const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads until a newline; the outcome says what ended the wait.
Delivery ReadAnswer(int fd, std::uint32_t expectedMarker, const Deadline& deadline) {
  std::string line;
  char buffer[kMaxInstanceLine];
  // A stream may hand over the line in pieces, so they are collected until the newline. The
  // deadline is a fixed point in time: a peer that sends slowly does not extend the wait.
  while (line.find('\n') == std::string::npos) {
    const WaitResult wait = WaitForFd(fd, POLLIN, -1, deadline);
    if (wait == WaitResult::TimedOut) return Delivery::TimedOut;
    if (wait == WaitResult::Failed) return Delivery::Failed;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Delivery::PeerGone;
    line.append(buffer, static_cast<std::size_t>(n));
    if (line.size() > kMaxInstanceLine) return Delivery::Refused;
  }
  const std::optional<std::uint32_t> marker = ParseMarkerLine(line.substr(0, line.find('\n')));
  // A line that does not parse gives nullopt, which equals no marker and so counts as Refused.
  return marker == expectedMarker ? Delivery::Handled : Delivery::Refused;
}

}  // namespace

Delivery DeliverInstanceMessage(const std::filesystem::path& socketPath,
                                const InstanceMessage& message, std::uint32_t expectedMarker,
                                const DeliveryLimits& limits) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& path = socketPath.native();
  // The terminating zero must fit too: with Linux's 108-byte sun_path, 107 bytes pass and 108
  // fail.
  if (path.size() >= sizeof address.sun_path) return Delivery::Failed;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

  UniqueFd fd;
  const auto connectUntil = std::chrono::steady_clock::now() + limits.connectWindow;
  for (;;) {
    const ConnectResult result = ConnectOnce(address, fd);
    if (result == ConnectResult::Connected) break;
    if (result == ConnectResult::Failed) return Delivery::Failed;
    // Checked after the attempt, so even a zero connectWindow tries once.
    if (std::chrono::steady_clock::now() >= connectUntil) return Delivery::NoListener;
    std::this_thread::sleep_for(limits.connectRetryStep);
  }
  // The folder is private, but a listener is only trusted when the kernel says it is ours.
  if (!PeerIsUser(fd.Get(), ::getuid())) return Delivery::Refused;
  if (!WriteAll(fd.Get(), FormatInstanceMessage(message))) return Delivery::PeerGone;
  const auto limitMs = std::chrono::duration_cast<std::chrono::milliseconds>(limits.answerLimit);
  // The answer limit starts only now; time spent connecting does not shorten it.
  return ReadAnswer(fd.Get(), expectedMarker, Deadline::AfterMs(static_cast<int>(limitMs.count())));
}

}  // namespace vardex::platform::os
