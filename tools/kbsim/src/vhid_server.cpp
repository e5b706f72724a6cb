/*
 * Offers one simulated keyboard to other processes through a folder in which each interface has a
 * description file and a Unix socket. A worker thread polls the mailbox and the sockets: messages
 * from hosts go into the keyboard, and the reports it emits return through the mailbox and are
 * sent to every connection of their interface. While the worker runs, endpoints and connections
 * belong to it alone; other threads reach it through the mailbox, the stop flag and the published
 * counts. Serve puts the keyboard on the bus, Leave takes it off, and a failed Serve has to be
 * followed by Leave.
 */
#include "kbsim/vhid_server.h"

#include "platform/hid/vhid_description.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>

#include "kbsim/state_file.h"

namespace vardex::kbsim {
namespace {

constexpr int kListenBacklog = 16;
constexpr size_t kReceiveBufferSize = 1024;
// Upper bound for one wait, after which the stop flag is looked at again; the mailbox normally
// ends the wait sooner.
constexpr int kIdlePollMs = 500;

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::vector<uint8_t> BuildDescFile(const SimModel& model, const SimInterface& iface) {
  platform::VhidDescription description;
  description.attributes = {model.vendorId, model.productId, model.versionNumber};
  description.interfaceNumber = static_cast<uint16_t>(iface.number);
  description.descriptor.assign(iface.descriptor.begin(), iface.descriptor.end());
  return platform::SerializeVhidDescription(description);
}

// What the keyboard hands the worker: reports to broadcast and presence changes, in order.
class VhidServer::Mailbox : public InputSink {
 public:
  // With isReport set, the interface number and the bytes count; otherwise only the presence flag
  // does.
  struct Event {
    bool isReport = false;
    int interfaceNumber = 0;
    std::vector<uint8_t> report;
    bool present = false;
  };

  // Non-blocking, so that Take returns at once when the counter is zero.
  Mailbox() : wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

  void DeliverInput(int interfaceNumber, std::span<const uint8_t> report) override {
    Push({true, interfaceNumber, {report.begin(), report.end()}, false});
  }
  void PresenceChanged(bool present, uint64_t) override { Push({false, 0, {}, present}); }
  // Adds to the eventfd counter and thereby ends the worker's poll; Stop uses it without queuing
  // an event.
  void Poke() {
    const uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wake_.Get(), &one, sizeof one);
  }
  std::deque<Event> Take() {
    uint64_t count = 0;
    // The counter is cleared before the events are taken. An event pushed in between is taken now
    // and merely causes one empty round later; in the reverse order its wake-up could be erased
    // while it stayed in the queue.
    [[maybe_unused]] auto n = ::read(wake_.Get(), &count, sizeof count);
    std::lock_guard lock(mutex_);
    return std::exchange(events_, {});
  }
  // While closed (before start, after stop) events are not kept.
  void SetOpen(bool open) {
    std::lock_guard lock(mutex_);
    open_ = open;
    if (!open) events_.clear();
  }
  int Fd() const { return wake_.Get(); }
  bool Valid() const { return static_cast<bool>(wake_); }

 private:
  void Push(Event event) {
    {
      std::lock_guard lock(mutex_);
      if (!open_) return;
      events_.push_back(std::move(event));
    }
    // Signalled after the event is queued and the lock released, so a woken worker finds the event
    // and does not have to wait for the mutex.
    Poke();
  }

  UniqueFd wake_;
  std::mutex mutex_;
  std::deque<Event> events_;
  bool open_ = false;
};

// One interface on the bus. The listener is set only while the interface is being served, and
// Leave uses it to tell which names are this server's to delete.
struct VhidServer::Endpoint {
  const SimInterface* iface = nullptr;
  UniqueFd listener;
  std::vector<UniqueFd> connections;
};

VhidServer::VhidServer(std::shared_ptr<SimKeyboard> keyboard, std::filesystem::path busDir)
    : keyboard_(std::move(keyboard)),
      busDir_(std::move(busDir)),
      mailbox_(std::make_shared<Mailbox>()) {
  for (const SimInterface& iface : SimInterfaces()) {
    Endpoint endpoint;
    // Points into the shared interface table, which therefore has to outlive the server.
    endpoint.iface = &iface;
    endpoints_.push_back(std::move(endpoint));
  }
}

VhidServer::~VhidServer() { Stop(); }

std::string VhidServer::Stem(int interfaceNumber) const {
  return keyboard_->StemPrefix() + "-if" + std::to_string(interfaceNumber);
}

std::filesystem::path VhidServer::DescPath(int interfaceNumber) const {
  return busDir_ / (Stem(interfaceNumber) + ".desc");
}

std::filesystem::path VhidServer::SocketPath(int interfaceNumber) const {
  return busDir_ / (Stem(interfaceNumber) + ".sock");
}

// Callable from other threads, since it reads the atomic copy and not the worker's connection
// lists; an unknown interface gives 0.
int VhidServer::ConnectionCount(int interfaceNumber) const {
  if (interfaceNumber < 0 || interfaceNumber >= static_cast<int>(connectionCounts_.size())) {
    return 0;
  }
  return connectionCounts_[static_cast<size_t>(interfaceNumber)].load();
}

// Returns an empty string on success, and also when the worker is already there. The bus folder
// has to exist; it is not created.
std::string VhidServer::Start() {
  if (worker_.joinable()) return {};
  if (!mailbox_->Valid()) return ErrnoText("eventfd");
  std::error_code ec;
  if (!std::filesystem::is_directory(busDir_, ec)) {
    return "bus folder " + busDir_.string() + " does not exist";
  }
  // Listen first, then look: a presence change in between arrives as an event.
  mailbox_->SetOpen(true);
  // The mailbox stays registered across Stop, so a second Start must not add it again, or each
  // report would be delivered twice.
  if (!registered_) keyboard_->AddSink(mailbox_);
  registered_ = true;
  if (keyboard_->Present()) {
    if (std::string error = Serve(); !error.empty()) {
      // Serve may have stopped halfway, so the sockets and description files it did create are
      // removed. Closing the mailbox then keeps events from piling up with no worker to take them.
      Leave();
      mailbox_->SetOpen(false);
      return error;
    }
  }
  // Stop leaves the flag set, so it has to be cleared before a new worker tests it.
  stopping_ = false;
  worker_ = std::thread([this] { Run(); });
  return {};
}

// The worker itself takes the keyboard off the bus as its last step, so after the join the names
// are gone and the connections closed.
void VhidServer::Stop() {
  if (!worker_.joinable()) return;
  stopping_ = true;
  mailbox_->Poke();
  worker_.join();
  mailbox_->SetOpen(false);
}

// Arrival order: every socket is bound and listening under a hidden name, every STEM.desc is
// written, and only then the sockets take their real names. A host that sees STEM.sock can
// therefore read STEM.desc and connect at once.
std::string VhidServer::Serve() {
  for (Endpoint& endpoint : endpoints_) {
    if (std::string error = ListenHidden(endpoint); !error.empty()) return error;
  }
  for (Endpoint& endpoint : endpoints_) {
    const auto desc = BuildDescFile(keyboard_->Model(), *endpoint.iface);
    if (std::string error = WriteFileAtomically(DescPath(endpoint.iface->number), desc);
        !error.empty()) {
      return error;
    }
  }
  for (Endpoint& endpoint : endpoints_) {
    const auto hidden = HiddenSocketPath(endpoint.iface->number);
    const auto visible = SocketPath(endpoint.iface->number);
    // A bound socket keeps listening under its new name, and the rename replaces a visible socket
    // left by an earlier run.
    if (::rename(hidden.c_str(), visible.c_str()) != 0) {
      return ErrnoText("cannot publish " + visible.string());
    }
  }
  serving_ = true;
  return {};
}

std::string VhidServer::ListenHidden(Endpoint& endpoint) {
  const std::string path = HiddenSocketPath(endpoint.iface->number).string();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Equality is refused too, because the terminating zero needs a byte. The visible name is five
  // characters shorter than the hidden one, so a path that passes here also fits for the host.
  if (path.size() >= sizeof address.sun_path) return "socket path too long: " + path;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  UniqueFd listener(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!listener) return ErrnoText("socket");
  ::unlink(path.c_str());  // a leftover of a crashed run with the same stem
  if (::bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return ErrnoText("cannot bind " + path);
  }
  if (::listen(listener.Get(), kListenBacklog) != 0) return ErrnoText("listen " + path);
  // Stored only once it listens; on an earlier return the local handle closes the socket.
  endpoint.listener = std::move(listener);
  return {};
}

std::filesystem::path VhidServer::HiddenSocketPath(int interfaceNumber) const {
  return busDir_ / ("." + Stem(interfaceNumber) + ".sock-tmp");
}

// Also clears up after a partial Serve, when some of the names do not exist yet. The names are
// deleted before the connections close, so a host that reacts to the lost connection no longer
// finds the old entries.
void VhidServer::Leave() {
  for (Endpoint& endpoint : endpoints_) {
    if (!endpoint.listener) continue;
    ::unlink(DescPath(endpoint.iface->number).c_str());
    ::unlink(SocketPath(endpoint.iface->number).c_str());
    ::unlink(HiddenSocketPath(endpoint.iface->number).c_str());
  }
  for (Endpoint& endpoint : endpoints_) {
    endpoint.connections.clear();
    endpoint.listener.Reset();
  }
  serving_ = false;
  PublishCounts();
}

void VhidServer::Run() {
  std::vector<pollfd> fds;
  std::vector<std::pair<size_t, size_t>> owners;  // endpoint, connection (SIZE_MAX: listener)
  while (!stopping_) {
    // Rebuilt each round because accepting and closing change the set. Both lists run in parallel:
    // with two connections on endpoint 0, entry 0 is the mailbox, 1 its listener, 2 and 3 the
    // connections, so owners[3] is {0, 1}.
    fds.assign(1, pollfd{mailbox_->Fd(), POLLIN, 0});
    owners.assign(1, {SIZE_MAX, SIZE_MAX});
    for (size_t e = 0; e < endpoints_.size(); ++e) {
      if (endpoints_[e].listener) {
        fds.push_back({endpoints_[e].listener.Get(), POLLIN, 0});
        owners.emplace_back(e, SIZE_MAX);
      }
      for (size_t c = 0; c < endpoints_[e].connections.size(); ++c) {
        fds.push_back({endpoints_[e].connections[c].Get(), POLLIN, 0});
        owners.emplace_back(e, c);
      }
    }
    if (::poll(fds.data(), fds.size(), kIdlePollMs) < 0 && errno != EINTR) break;
    if (fds[0].revents != 0) ProcessMailbox();
    // Connections are read back to front so that closing one keeps the others' indexes.
    for (size_t i = fds.size(); i-- > 1;) {
      // The mailbox was handled first and may have taken the keyboard off the bus, in which case
      // the polled descriptors are already closed.
      if (fds[i].revents == 0 || !serving_) continue;
      Endpoint& endpoint = endpoints_[owners[i].first];
      if (owners[i].second == SIZE_MAX) {
        AcceptConnections(endpoint);
      } else {
        ReadConnection(endpoint, owners[i].second);
      }
    }
    PublishCounts();
  }
  Leave();
}

void VhidServer::ProcessMailbox() {
  // Order matters: an absence followed by a return in the same batch closes all connections and
  // then publishes the sockets anew, so hosts still notice the break.
  for (Mailbox::Event& event : mailbox_->Take()) {
    if (event.isReport) {
      if (serving_) Broadcast(event.interfaceNumber, event.report);
    } else if (!event.present) {
      Leave();
    } else if (!serving_) {
      if (Serve().empty()) continue;
      Leave();  // cannot come back on the bus: stay away rather than half present
    }
  }
}

void VhidServer::AcceptConnections(Endpoint& endpoint) {
  // Takes all waiting hosts at once; the listener is non-blocking, so an empty queue ends the
  // loop.
  for (;;) {
    UniqueFd connection(
        ::accept4(endpoint.listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!connection) return;
    endpoint.connections.push_back(std::move(connection));
  }
}

void VhidServer::ReadConnection(Endpoint& endpoint, size_t index) {
  // A broadcast earlier in the round may have dropped connections, so an index recorded before the
  // poll can lie past the end or name a neighbour. A neighbour with nothing to read simply yields
  // EAGAIN.
  if (index >= endpoint.connections.size()) return;
  uint8_t buffer[kReceiveBufferSize];
  for (;;) {
    const int fd = endpoint.connections[index].Get();
    // The socket type keeps message boundaries, so each successful call yields one report as the
    // host sent it.
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      endpoint.connections.erase(endpoint.connections.begin() + static_cast<std::ptrdiff_t>(index));
      return;
    }
    keyboard_->HandleOutput(endpoint.iface->number,
                            std::span<const uint8_t>(buffer, static_cast<size_t>(n)));
    if (!serving_ || index >= endpoint.connections.size()) return;
  }
}

void VhidServer::Broadcast(int interfaceNumber, std::span<const uint8_t> report) {
  for (Endpoint& endpoint : endpoints_) {
    if (endpoint.iface->number != interfaceNumber) continue;
    // A host whose socket buffer is full misses this report but stays connected, so one slow
    // reader does not hold up the others. Errors outside the listed ones drop the connection, and
    // MSG_NOSIGNAL turns a closed peer into such an error instead of a SIGPIPE.
    std::erase_if(endpoint.connections, [&](const UniqueFd& connection) {
      const ssize_t n =
          ::send(connection.Get(), report.data(), report.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      return n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS;
    });
  }
}

// Copies the list sizes into the atomics that ConnectionCount reads; called after each round and
// from Leave, so the counts may lag briefly behind.
void VhidServer::PublishCounts() {
  for (const Endpoint& endpoint : endpoints_) {
    const auto number = static_cast<size_t>(endpoint.iface->number);
    if (number < connectionCounts_.size()) {
      connectionCounts_[number] = static_cast<int>(endpoint.connections.size());
    }
  }
}

}  // namespace vardex::kbsim
