// Which application has the keyboard focus on the desktop, as the desktop tells it: the window
// manager's active window on X11, the compositor's focused toplevel on Wayland. A source waits on
// the desktop's own connection and reports changes; it never polls.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vardex::platform::focus {

// One window as the rules see it. ids: on X11 the two strings of WM_CLASS (instance, then
// class), on Wayland the toplevel's app_id; title in UTF-8. Each is bounded by the source.
struct FocusedWindow {
  std::vector<std::string> ids;
  std::string title;
  // The name people know the application by: the class on X11, the app_id on Wayland.
  std::string Name() const { return ids.empty() ? std::string() : ids.back(); }
  bool operator==(const FocusedWindow&) const = default;
};

// Bounds of what a source takes from the desktop.
inline constexpr size_t kMaxWindowIdBytes = 256;
inline constexpr size_t kMaxWindowTitleBytes = 1024;
inline constexpr size_t kMaxOpenWindows = 256;

enum class FocusDesktop {
  None,  // nothing on this desktop tells which window has the focus
  X11,   // an EWMH window manager (_NET_ACTIVE_WINDOW)
  Sway,  // sway or an i3-compatible compositor (IPC socket)
};

class FocusListener {
 public:
  virtual ~FocusListener() = default;
  // Called on the source's own thread: once with the window focused when the source starts
  // (when there is one), then at every change. Must return quickly.
  virtual void FocusChanged(const FocusedWindow& window) = 0;
};

class FocusSource {
 public:
  virtual ~FocusSource() = default;
  virtual FocusDesktop Desktop() const = 0;
  // Connects and starts the source's thread; false when the desktop cannot be watched.
  virtual bool Start(FocusListener& listener) = 0;
  // Ends the thread and the connection; no call to the listener follows. Idempotent.
  virtual void Stop() = 0;
  // The windows open now, each once by its ids and title (the rules dialog's pick list). Uses a
  // connection of its own and waits at most about a second; empty when the desktop does not say.
  virtual std::vector<FocusedWindow> OpenWindows() = 0;
};

// What decides the desktop: the variables of the session.
struct FocusEnvironment {
  std::string display;         // DISPLAY
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  std::string swaySocket;      // SWAYSOCK
  std::string i3Socket;        // I3SOCK
  std::string sessionType;     // XDG_SESSION_TYPE
};
FocusEnvironment ProcessFocusEnvironment();

// The source for this desktop: sway's (or i3's) IPC socket when one is named, X11 when the
// session is no Wayland session and a display is named; else a source of FocusDesktop::None
// whose Start fails. (On a Wayland desktop DISPLAY names Xwayland, which sees only X clients.)
std::unique_ptr<FocusSource> MakeFocusSource(const FocusEnvironment& environment);

std::string_view DesktopName(FocusDesktop desktop);

}  // namespace vardex::platform::focus
