/*
 * Chooses, from five session variables, which kind of focus source the program gets, without
 * connecting to anything yet. Reading the environment is kept apart from the choice, so the choice
 * depends on its argument alone. The caller gets an object in every case, if need be one whose
 * Start returns false and whose window list is empty.
 */
#include "platform/focus/focus_source.h"

#include <cstdlib>

#include "platform/focus/sway_focus_source.h"
#include "platform/focus/x11_focus_source.h"

namespace vardex::platform::focus {
namespace {

// An unset variable and one set to nothing both come out empty, and the choice below treats them
// alike.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// A desktop that says nothing about the focus (GNOME on Wayland, a bare X server, no display).
class NoFocusSource final : public FocusSource {
 public:
  FocusDesktop Desktop() const override { return FocusDesktop::None; }
  bool Start(FocusListener& /*listener*/) override { return false; }
  void Stop() override {}
  std::vector<FocusedWindow> OpenWindows() override { return {}; }
};

}  // namespace

FocusEnvironment ProcessFocusEnvironment() {
  return {Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"), Variable("SWAYSOCK"),
          Variable("I3SOCK"), Variable("XDG_SESSION_TYPE")};
}

std::unique_ptr<FocusSource> MakeFocusSource(const FocusEnvironment& environment) {
  if (!environment.swaySocket.empty()) return MakeSwayFocusSource(environment.swaySocket);
  const bool wayland = !environment.waylandDisplay.empty() || environment.sessionType == "wayland";
  // Either Wayland sign rules out both the i3 socket and X11.
  if (!wayland && !environment.i3Socket.empty()) return MakeSwayFocusSource(environment.i3Socket);
  if (!wayland && !environment.display.empty()) return MakeX11FocusSource(environment.display);
  return std::make_unique<NoFocusSource>();
}

std::string_view DesktopName(FocusDesktop desktop) {
  switch (desktop) {
    case FocusDesktop::X11: return "X11";
    case FocusDesktop::Sway: return "sway";
    case FocusDesktop::None: break;
  }
  return "none";
}

}  // namespace vardex::platform::focus
