/*
 * Follows the window manager's active window through X properties. X11Display wraps one connection
 * and turns properties into window descriptions; X11FocusSource keeps one such connection for its
 * thread and opens another for each window list. The thread listens for property changes on the
 * root window, which tell of a new active window, and on the active window itself, which tell of a
 * new title or class. Both kinds lead to a fresh description, which reaches the listener only if
 * it differs from the last one.
 */
#include "platform/focus/x11_focus_source.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <span>
#include <thread>

#include "platform/focus/focus_text.h"
#include "platform/os/deadline.h"
#include "platform/os/event_fd.h"
#include "platform/os/poll_wait.h"

namespace vardex::platform::focus {
namespace {

struct XcbConnectionDeleter {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbConnectionDeleter>;

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// xcb allocates replies and events with malloc and leaves them to the caller to free.
template <typename Reply>
ReplyPtr<Reply> Owned(Reply* reply) {
  return ReplyPtr<Reply>(reply, &std::free);
}

// The order must match kAtomNames, since these values index both the names and the atoms fetched
// for them.
enum AtomIndex : size_t {
  kNetActiveWindow,
  kNetWmName,
  kNetSupported,
  kNetClientList,
  kUtf8String,
  kAtomCount
};
constexpr std::array<const char*, kAtomCount> kAtomNames{
    "_NET_ACTIVE_WINDOW", "_NET_WM_NAME", "_NET_SUPPORTED", "_NET_CLIENT_LIST", "UTF8_STRING"};

// One connection with its root window and atoms.
struct X11Display {
  XcbConnection connection;
  xcb_window_t root = XCB_NONE;
  std::array<xcb_atom_t, kAtomCount> atoms{};

  static std::optional<X11Display> Open(const std::string& name) {
    int screenNumber = 0;
    X11Display display;
    // xcb_connect returns an object even when connecting fails, and that one needs xcb_disconnect
    // too, so it gets its owner before the error test.
    display.connection.reset(xcb_connect(name.empty() ? nullptr : name.c_str(), &screenNumber));
    if (!display.connection || xcb_connection_has_error(display.connection.get()))
      return std::nullopt;
    xcb_connection_t* c = display.connection.get();
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the screen the display name selects; if the list runs out first, rem is 0 and
    // opening fails.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) return std::nullopt;
    display.root = screens.data->root;
    std::array<xcb_intern_atom_cookie_t, kAtomCount> cookies{};
    // All requests go out before the first reply is awaited, which costs about one round trip
    // instead of one for each atom.
    for (size_t i = 0; i < kAtomCount; ++i) {
      cookies[i] = xcb_intern_atom(
          c, 0, static_cast<uint16_t>(std::string_view(kAtomNames[i]).size()), kAtomNames[i]);
    }
    for (size_t i = 0; i < kAtomCount; ++i) {
      auto reply = Owned(xcb_intern_atom_reply(c, cookies[i], nullptr));
      if (!reply) return std::nullopt;
      display.atoms[i] = reply->atom;
    }
    return display;
  }

  // The property's bytes, at most maxBytes of them; nullopt when the window has none.
  std::optional<std::string> Property(xcb_window_t window, xcb_atom_t property,
                                      size_t maxBytes) const {
    xcb_connection_t* c = connection.get();
    // The protocol counts in 4-byte units, rounded up here: 514 bytes ask for 129 units, or 516
    // bytes, and the result is cut back to 514 below.
    const auto words = static_cast<uint32_t>((maxBytes + 3) / 4);
    auto reply = Owned(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, words), nullptr));
    if (!reply || reply->type == XCB_NONE) return std::nullopt;
    const int length = xcb_get_property_value_length(reply.get());
    // A property that exists but is empty gives an empty string, not nullopt. Describe relies on
    // the difference.
    if (length <= 0) return std::string();
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(bytes, std::min(static_cast<size_t>(length), maxBytes));
  }

  // The 32-bit values of a property (windows, atoms), at most maxCount.
  std::vector<uint32_t> Cardinals(xcb_window_t window, xcb_atom_t property, size_t maxCount) const {
    const auto bytes = Property(window, property, maxCount * 4);
    std::vector<uint32_t> values;
    if (!bytes) return values;
    // Only whole groups of four bytes are taken; a shorter rest is ignored.
    for (size_t i = 0; i + 4 <= bytes->size(); i += 4) {
      uint32_t value = 0;
      std::copy_n(bytes->data() + i, 4, reinterpret_cast<char*>(&value));
      values.push_back(value);
    }
    return values;
  }

  bool SupportsActiveWindow() const {
    // A window manager that does not list _NET_ACTIVE_WINDOW among the first 1024 entries counts
    // as not supporting it, and Start then fails.
    const auto supported = Cardinals(root, atoms[kNetSupported], 1024);
    return std::find(supported.begin(), supported.end(), atoms[kNetActiveWindow]) !=
           supported.end();
  }

  xcb_window_t ActiveWindow() const {
    const auto values = Cardinals(root, atoms[kNetActiveWindow], 1);
    return values.empty() ? XCB_NONE : values.front();
  }

  // No window, or one that has vanished in the meantime, gives empty ids and an empty title.
  FocusedWindow Describe(xcb_window_t window) const {
    FocusedWindow described;
    if (window == XCB_NONE) return described;
    // WM_CLASS: instance and class, each ended by a NUL.
    if (const auto wmClass = Property(window, XCB_ATOM_WM_CLASS, 2 * (kMaxWindowIdBytes + 1))) {
      described.ids = SplitWmClass(*wmClass);
    }
    // The UTF-8 title wins whenever it is present, even if empty; WM_NAME is read only when
    // _NET_WM_NAME is absent.
    if (auto title = Property(window, atoms[kNetWmName], kMaxWindowTitleBytes)) {
      described.title = CleanUtf8(*title, kMaxWindowTitleBytes);
    } else if (auto legacy = Property(window, XCB_ATOM_WM_NAME, kMaxWindowTitleBytes)) {
      described.title = Latin1ToUtf8(*legacy, kMaxWindowTitleBytes);
    }
    return described;
  }
};

// While the thread runs, display_, active_ and reported_ belong to it; Start and Stop touch them
// only when no thread is running.
class X11FocusSource final : public FocusSource {
 public:
  explicit X11FocusSource(std::string display) : displayName_(std::move(display)) {}
  ~X11FocusSource() override { Stop(); }

  FocusDesktop Desktop() const override { return FocusDesktop::X11; }

  bool Start(FocusListener& listener) override {
    if (thread_.joinable()) return true;
    auto display = X11Display::Open(displayName_);
    if (!display || !display->SupportsActiveWindow()) return false;
    display_ = std::move(*display);
    listener_ = &listener;
    stop_ = std::make_unique<os::StickyEvent>();
    // Our own event mask on the root window; other clients' masks are their own.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Asked for before Run first reads the active window, so a change in between still arrives as
    // an event.
    xcb_change_window_attributes(display_.connection.get(), display_.root, XCB_CW_EVENT_MASK,
                                 &mask);
    xcb_flush(display_.connection.get());
    // Forgetting the previous run makes a restarted source report the current window again, even
    // if it is the same one.
    active_ = XCB_NONE;
    reported_.reset();
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  void Stop() override {
    if (!thread_.joinable()) return;
    stop_->Signal();
    thread_.join();
    // Closes the connection, which must wait for the join because Run uses it until it returns.
    display_ = {};
  }

  std::vector<FocusedWindow> OpenWindows() override {
    std::vector<FocusedWindow> windows;
    auto display = X11Display::Open(displayName_);
    if (!display) return windows;
    for (uint32_t window :
         display->Cardinals(display->root, display->atoms[kNetClientList], kMaxOpenWindows)) {
      // A window that closed after the list was read has no ids left and is skipped below.
      FocusedWindow described = display->Describe(window);
      if (described.ids.empty()) continue;
      const bool known = std::any_of(windows.begin(), windows.end(),
                                     [&](const auto& w) { return w.ids == described.ids; });
      if (!known) windows.push_back(std::move(described));
    }
    return windows;
  }

 private:
  void Run() {
    xcb_connection_t* c = display_.connection.get();
    const int fd = xcb_get_file_descriptor(c);
    // Waiting for a reply can leave events in xcb's own queue, where the descriptor does not show
    // them. The loop therefore empties the queue before each wait.
    Follow(display_.ActiveWindow());
    for (;;) {
      while (auto event = Owned(xcb_poll_for_event(c))) Handle(*event);
      // The poll returns null both for an empty queue and for a lost connection; this test tells
      // them apart.
      if (xcb_connection_has_error(c)) return;  // the X server went away
      const os::WaitResult wait = os::WaitForFd(fd, POLLIN, stop_->Fd(), os::Deadline::AfterMs(-1));
      if (wait != os::WaitResult::Ready) return;
    }
  }

  void Handle(const xcb_generic_event_t& event) {
    // The top bit only marks events sent by another client. Errors of unchecked requests, for
    // example on a window already destroyed, arrive here with type 0 and are dropped.
    if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return;
    const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    if (notify.window == display_.root && notify.atom == display_.atoms[kNetActiveWindow]) {
      Follow(display_.ActiveWindow());
    } else if (notify.window == active_ &&
               (notify.atom == display_.atoms[kNetWmName] || notify.atom == XCB_ATOM_WM_NAME ||
                notify.atom == XCB_ATOM_WM_CLASS)) {
      Report(display_.Describe(active_));
    }
  }

  // Makes window the one whose title changes are heard, and reports it.
  void Follow(xcb_window_t window) {
    xcb_connection_t* c = display_.connection.get();
    if (window != active_) {
      const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
      const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
      // The window left behind is unsubscribed, so its title changes no longer wake the thread.
      if (active_ != XCB_NONE) xcb_change_window_attributes(c, active_, XCB_CW_EVENT_MASK, &none);
      // Subscribed before Describe reads the title, so a change after that read brings another
      // event.
      if (window != XCB_NONE) xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
      xcb_flush(c);
      active_ = window;
    }
    // With no active window this reports an empty description, so the listener learns that the
    // focus is gone.
    Report(display_.Describe(window));
  }

  void Report(FocusedWindow window) {
    if (reported_ && *reported_ == window) return;  // the manager set the same window again
    // Stored before the call, as the value that the next report is compared with.
    reported_ = window;
    listener_->FocusChanged(window);
  }

  std::string displayName_;
  X11Display display_;
  FocusListener* listener_ = nullptr;
  std::unique_ptr<os::StickyEvent> stop_;
  std::thread thread_;
  xcb_window_t active_ = XCB_NONE;
  std::optional<FocusedWindow> reported_;
};

}  // namespace

std::unique_ptr<FocusSource> MakeX11FocusSource(std::string display) {
  return std::make_unique<X11FocusSource>(std::move(display));
}

}  // namespace vardex::platform::focus
