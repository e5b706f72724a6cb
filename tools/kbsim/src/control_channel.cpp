/*
 * Carries text requests to a simulated keyboard over a Unix stream socket, one line per request
 * and one line per answer. Start binds the socket and launches a worker thread, which polls an
 * eventfd, the listener and the connected clients and hands complete lines to
 * ExecuteControlRequest. Stop wakes that thread through the eventfd, joins it and only then closes
 * the listener. SendControlRequest is the client side: it opens a new connection per call, sends
 * one line and reads one back.
 */
#include "kbsim/control_channel.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "kbsim/control_protocol.h"

namespace vardex::kbsim {
namespace {

// Limits only the unfinished line a client leaves buffered, since ServeClient takes complete lines
// out before it checks.
constexpr size_t kMaxRequestLength = 1024;

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// False when the path and its terminating zero do not fit in sun_path; with the 108 bytes of
// Linux, 107 characters pass and 108 fail.
bool FillAddress(const std::filesystem::path& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

bool SendAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // MSG_NOSIGNAL makes a closed peer show up as an error here instead of a SIGPIPE that would
    // end the process.
    const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

struct Client {
  UniqueFd fd;
  std::string pending;
};

// Answers every complete line of the client; false when the client is to be closed.
bool ServeClient(SimKeyboard& keyboard, Client& client) {
  char buffer[512];
  const ssize_t n = ::recv(client.fd.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  if (n == 0) return false;
  client.pending.append(buffer, static_cast<size_t>(n));
  // One read may hold several lines or part of one: "stats\r\nfra" answers "stats" and keeps "fra"
  // until more bytes arrive.
  for (size_t end; (end = client.pending.find('\n')) != std::string::npos;) {
    std::string line = client.pending.substr(0, end);
    client.pending.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!SendAll(client.fd.Get(), ExecuteControlRequest(keyboard, line) + "\n")) return false;
  }
  if (client.pending.size() > kMaxRequestLength) {
    SendAll(client.fd.Get(), "error request too long\n");
    return false;
  }
  return true;
}

}  // namespace

ControlServer::ControlServer(std::shared_ptr<SimKeyboard> keyboard,
                             std::filesystem::path socketPath)
    : keyboard_(std::move(keyboard)), socketPath_(std::move(socketPath)) {}

// Destroying a std::thread that is still joinable would terminate the process.
ControlServer::~ControlServer() { Stop(); }

std::string ControlServer::Start() {
  sockaddr_un address;
  if (!FillAddress(socketPath_, address)) return "control socket path too long";
  struct stat info {};
  // A socket file left by an earlier run would make bind fail, so it is removed. lstat does not
  // follow links, so a symbolic link is refused like an ordinary file.
  if (::lstat(socketPath_.c_str(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode)) return socketPath_.string() + " exists and is not a socket";
    ::unlink(socketPath_.c_str());
  }
  listener_.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  wake_.Reset(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (!listener_ || !wake_) return ErrnoText("socket");
  if (::bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_.Get(), 8) != 0) {
    return ErrnoText("cannot listen on " + socketPath_.string());
  }
  // Started last, because Run uses listener_ and wake_ without a lock.
  worker_ = std::thread([this] { Run(); });
  return {};
}

void ControlServer::Stop() {
  if (worker_.joinable()) {
    // Set before the wake-up, so that the worker finds the flag when poll returns.
    stopping_ = true;
    const uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wake_.Get(), &one, sizeof one);
    worker_.join();
  }
  if (listener_) {
    ::unlink(socketPath_.c_str());
    listener_.Reset();
  }
}

void ControlServer::Run() {
  std::vector<Client> clients;
  std::vector<pollfd> fds;
  while (!stopping_) {
    // Rebuilt on each pass: entry 0 is the eventfd, entry 1 the listener, and client k sits at
    // entry k + 2.
    fds = {{wake_.Get(), POLLIN, 0}, {listener_.Get(), POLLIN, 0}};
    for (const Client& client : clients) fds.push_back({client.fd.Get(), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
    // Walks backwards so that erasing a client leaves the indexes still to be visited in step with
    // fds.
    for (size_t i = fds.size(); i-- > 2;) {
      if (fds[i].revents != 0 && !ServeClient(*keyboard_, clients[i - 2])) {
        clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i - 2));
      }
    }
    if (fds[1].revents != 0) {
      UniqueFd fd(::accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
      if (fd) clients.push_back({std::move(fd), {}});
    }
  }
}

std::string SendControlRequest(const std::filesystem::path& socketPath, const std::string& request,
                               int timeoutMs) {
  sockaddr_un address;
  if (!FillAddress(socketPath, address)) return "error control socket path too long";
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd || ::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return "error " + ErrnoText("cannot reach " + socketPath.string());
  }
  if (!SendAll(fd.Get(), request + "\n")) return "error " + ErrnoText("send");
  std::string answer;
  char c = 0;
  for (;;) {
    pollfd p{fd.Get(), POLLIN, 0};
    // The timeout applies to each wait for a byte, not to the answer as a whole.
    if (::poll(&p, 1, timeoutMs) <= 0) return "error no answer";
    const ssize_t n = ::recv(fd.Get(), &c, 1, 0);
    if (n <= 0) return answer.empty() ? "error connection closed" : answer;
    if (c == '\n') return answer;
    answer += c;
  }
}

}  // namespace vardex::kbsim
