/*
 * Follows the focus over the compositor's IPC socket, in three layers. Pure functions turn JSON
 * payloads into windows, IpcChannel moves whole framed messages over one connection, and
 * SwayFocusSource runs the thread that joins the two. Start asks for the tree, subscribes on the
 * same connection and then hands that connection to the thread, which reports the initial window
 * and each later change. OpenWindows opens a separate connection and shares only the socket path
 * and owner with the thread.
 */
#include "platform/focus/sway_focus_source.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/focus/focus_text.h"
#include "platform/os/deadline.h"
#include "platform/os/event_fd.h"
#include "platform/os/poll_wait.h"
#include "platform/os/unique_fd.h"

namespace vardex::platform::focus {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kMagic = "i3-ipc";
constexpr size_t kHeaderBytes = 14;  // magic, payload length, type (host byte order)
constexpr int kMaxNesting = 200;     // a tree deeper than this is refused before parsing
constexpr size_t kMaxTreeNodes = 20000;

// Nesting of brackets outside strings never exceeds kMaxNesting.
bool NestingBounded(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets in a window title are not counted.
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxNesting) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

std::optional<Json> ParseBounded(std::string_view payload) {
  if (payload.size() > kMaxIpcPayloadBytes || !NestingBounded(payload)) return std::nullopt;
  // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
  // line turns into nullopt.
  Json json = Json::parse(payload.begin(), payload.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  return json;
}

// A missing field and one of another type, such as a null app_id, both read as an empty string, so
// callers need a single test.
std::string StringField(const Json& object, const char* name, size_t maxBytes) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return {};
  return CleanUtf8(it->get_ref<const std::string&>(), maxBytes);
}

// A container as a window: app_id for Wayland clients, instance and class for X11 ones.
std::optional<FocusedWindow> WindowOfContainer(const Json& container) {
  if (!container.is_object()) return std::nullopt;
  FocusedWindow window;
  if (std::string appId = StringField(container, "app_id", kMaxWindowIdBytes); !appId.empty()) {
    window.ids.push_back(std::move(appId));
  } else if (const auto props = container.find("window_properties");
             props != container.end() && props->is_object()) {
    // Instance goes in before class because Name() takes the last id.
    for (const char* name : {"instance", "class"}) {
      if (std::string id = StringField(*props, name, kMaxWindowIdBytes); !id.empty())
        window.ids.push_back(std::move(id));
    }
  }
  // Without an id the container is not taken for a window; that is how the structural nodes of a
  // tree drop out.
  if (window.ids.empty()) return std::nullopt;
  window.title = StringField(container, "name", kMaxWindowTitleBytes);
  return window;
}

// Visits every node of a tree (nodes and floating_nodes) without recursion.
template <typename Visit>
void VisitTree(const Json& root, Visit visit) {
  // The stack points into the tree itself, so root must stay alive and unchanged during the visit.
  std::vector<const Json*> pending{&root};
  size_t visited = 0;
  while (!pending.empty() && visited++ < kMaxTreeNodes) {
    const Json& node = *pending.back();
    pending.pop_back();
    if (!node.is_object()) continue;
    // The visitor returns false to end the whole walk early.
    if (!visit(node)) return;
    // The last one pushed is visited first, hence floating nodes before tiled ones and each array
    // in reverse. With nodes [A, B] and floating_nodes [F] the order is A with its descendants,
    // then B, then F.
    for (const char* children : {"floating_nodes", "nodes"}) {
      const auto it = node.find(children);
      if (it == node.end() || !it->is_array()) continue;
      for (auto child = it->rbegin(); child != it->rend(); ++child) pending.push_back(&*child);
    }
  }
}

bool IsTrue(const Json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

std::optional<FocusedWindow> FocusOfWindowEvent(std::string_view payload) {
  const auto json = ParseBounded(payload);
  if (!json) return std::nullopt;
  const std::string change = StringField(*json, "change", 32);
  const auto container = json->find("container");
  if (container == json->end()) return std::nullopt;
  // Windows in the background change their titles too; those events carry focused false and are
  // passed over.
  const bool focus = change == "focus" || (change == "title" && IsTrue(*container, "focused"));
  return focus ? WindowOfContainer(*container) : std::nullopt;
}

std::optional<FocusedWindow> FocusedInTree(std::string_view payload) {
  const auto json = ParseBounded(payload);
  std::optional<FocusedWindow> focused;
  if (!json) return focused;
  VisitTree(*json, [&](const Json& node) {
    // The walk ends at the first focused node even if that is no window, for example an empty
    // workspace, and the result is then nullopt.
    if (!IsTrue(node, "focused")) return true;
    focused = WindowOfContainer(node);
    return false;
  });
  return focused;
}

std::vector<FocusedWindow> WindowsInTree(std::string_view payload) {
  std::vector<FocusedWindow> windows;
  const auto json = ParseBounded(payload);
  if (!json) return windows;
  VisitTree(*json, [&](const Json& node) {
    // Windows are compared by ids alone, so two windows of one application give one entry, with
    // the title of the first one visited.
    auto window = WindowOfContainer(node);
    if (window && windows.size() < kMaxOpenWindows &&
        std::none_of(windows.begin(), windows.end(),
                     [&](const auto& w) { return w.ids == window->ids; })) {
      windows.push_back(std::move(*window));
    }
    return true;
  });
  return windows;
}

namespace {

// One IPC connection: whole messages written and read, every wait also ended by the stop event.
class IpcChannel {
 public:
  // Only a socket of owner's is connected to.
  static std::optional<IpcChannel> Connect(const std::string& path, uid_t owner) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) ||
        info.st_uid != owner) {
      return std::nullopt;
    }
    sockaddr_un address{};
    // The path must leave room for its closing NUL, which the copy below includes.
    if (path.size() >= sizeof(address.sun_path)) return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    os::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd ||
        ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
      return std::nullopt;
    }
    IpcChannel channel;
    channel.fd_ = std::move(fd);
    return channel;
  }

  // The frame is the magic, two 4-byte numbers in host order and the payload: a GET_TREE request
  // with no payload is 14 bytes, with length 0 and type 4. A send may take only part of it, so the
  // loop goes on from where the last one stopped.
  bool Send(uint32_t type, std::string_view payload) {
    std::string message(kMagic);
    const auto length = static_cast<uint32_t>(payload.size());
    message.append(reinterpret_cast<const char*>(&length), 4);
    message.append(reinterpret_cast<const char*>(&type), 4);
    message.append(payload);
    size_t sent = 0;
    while (sent < message.size()) {
      const ssize_t n =
          ::send(fd_.Get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  // The next message; nullopt on a broken stream, a message too large, the stop or the deadline.
  std::optional<std::pair<uint32_t, std::string>> Receive(int stopFd, int timeoutMs) {
    // One deadline covers header and payload together, so a slow sender does not get a fresh
    // allowance for the second part.
    const os::Deadline deadline = os::Deadline::AfterMs(timeoutMs);
    std::array<char, kHeaderBytes> header{};
    if (!ReadExact(header.data(), header.size(), stopFd, deadline)) return std::nullopt;
    if (std::string_view(header.data(), kMagic.size()) != kMagic) return std::nullopt;
    uint32_t length = 0;
    uint32_t type = 0;
    // The length follows the 6 magic bytes and the type follows the length, at 6 + 4 = 10.
    std::memcpy(&length, header.data() + 6, 4);
    std::memcpy(&type, header.data() + 10, 4);
    // Tested before the string is allocated, since the length is whatever the peer wrote.
    if (length > kMaxIpcPayloadBytes) return std::nullopt;
    std::string payload(length, '\0');
    if (!ReadExact(payload.data(), length, stopFd, deadline)) return std::nullopt;
    return std::make_pair(type, std::move(payload));
  }

  // The reply of one request, skipping events that come before it.
  std::optional<std::string> Request(uint32_t type, std::string_view payload, int timeoutMs) {
    if (!Send(type, payload)) return std::nullopt;
    for (;;) {
      auto message = Receive(-1, timeoutMs);
      if (!message) return std::nullopt;
      // Events have the top bit of their type set, as in kIpcWindowEvent, so none can pass for the
      // reply to a request.
      if (message->first == type) return std::move(message->second);
    }
  }

 private:
  // Fills the buffer completely or fails. After a failure part of a message may already be
  // consumed, so the channel can no longer be read in step and should be dropped.
  bool ReadExact(char* data, size_t size, int stopFd, const os::Deadline& deadline) {
    size_t done = 0;
    while (done < size) {
      if (os::WaitForFd(fd_.Get(), POLLIN, stopFd, deadline) != os::WaitResult::Ready) return false;
      const ssize_t n = ::recv(fd_.Get(), data + done, size - done, 0);
      // An interrupted or empty read goes back to the wait, which still honours the stop event and
      // the deadline.
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // Zero means that the peer closed the connection.
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  os::UniqueFd fd_;
};

constexpr int kRequestTimeoutMs = 1000;

// Between Start and Stop the thread alone reads from channel_. The listener is held as a plain
// pointer and must outlive the thread, which Stop ends.
class SwayFocusSource final : public FocusSource {
 public:
  SwayFocusSource(std::string socket, uid_t owner) : socket_(std::move(socket)), owner_(owner) {}
  // Destroying a thread that is still joinable would terminate the program, so the destructor goes
  // through Stop.
  ~SwayFocusSource() override { Stop(); }

  FocusDesktop Desktop() const override { return FocusDesktop::Sway; }

  bool Start(FocusListener& listener) override {
    // Until Stop has run, a further Start changes nothing and the first listener stays.
    if (thread_.joinable()) return true;
    auto channel = IpcChannel::Connect(socket_, owner_);
    if (!channel) return false;
    // The window in front now, then the changes.
    const auto tree = channel->Request(kIpcGetTree, {}, kRequestTimeoutMs);
    const auto subscribed = channel->Request(kIpcSubscribe, R"(["window"])", kRequestTimeoutMs);
    // The subscribe reply is a small JSON object with a success flag, looked at as text rather
    // than parsed.
    if (!tree || !subscribed || subscribed->find("true") == std::string::npos) return false;
    channel_ = std::move(channel);
    listener_ = &listener;
    stop_ = std::make_unique<os::StickyEvent>();
    // Started last, because Run uses the channel, the listener and the stop event from its first
    // steps. The initial window is worked out here and moved into the thread.
    thread_ = std::thread([this, initial = FocusedInTree(*tree)] { Run(initial); });
    return true;
  }

  void Stop() override {
    if (!thread_.joinable()) return;
    stop_->Signal();
    // The channel may be closed only after the join, as Run could still be waiting on its
    // descriptor.
    thread_.join();
    channel_.reset();
  }

  std::vector<FocusedWindow> OpenWindows() override {
    auto channel = IpcChannel::Connect(socket_, owner_);
    if (!channel) return {};
    const auto tree = channel->Request(kIpcGetTree, {}, kRequestTimeoutMs);
    return tree ? WindowsInTree(*tree) : std::vector<FocusedWindow>{};
  }

 private:
  void Run(std::optional<FocusedWindow> initial) {
    std::optional<FocusedWindow> reported;
    const auto report = [&](const FocusedWindow& window) {
      // An event that leaves ids and title as they were is not passed on.
      if (reported && *reported == window) return;
      reported = window;
      listener_->FocusChanged(window);
    };
    if (initial) report(*initial);
    for (;;) {
      auto message = channel_->Receive(stop_->Fd(), -1);
      if (!message) return;  // stopped, or the compositor went away
      if (message->first != kIpcWindowEvent) continue;
      // Events that bring no new focus, such as a window closing, give nullopt, and the last
      // report stands.
      if (const auto window = FocusOfWindowEvent(message->second)) report(*window);
    }
  }

  std::string socket_;
  uid_t owner_;
  std::optional<IpcChannel> channel_;
  FocusListener* listener_ = nullptr;
  std::unique_ptr<os::StickyEvent> stop_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<FocusSource> MakeSwayFocusSource(std::string socketPath) {
  return MakeSwayFocusSource(std::move(socketPath), ::getuid());
}

std::unique_ptr<FocusSource> MakeSwayFocusSource(std::string socketPath, uid_t owner) {
  return std::make_unique<SwayFocusSource>(std::move(socketPath), owner);
}

}  // namespace vardex::platform::focus
