// Starting the desktop's on-screen keyboard: Debian's "onboard" when it is installed, else another
// known one, else the desktop's own (GNOME's screen keyboard is switched on through gsettings).
// Nothing is started while one of them already runs.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vardex::platform::qt {

class ShellService;

enum class OnScreenKeyboardResult { Started, AlreadyRunning, NoneInstalled, StartFailed };

// What the start looks at; the system's by default, tests supply their own.
struct OnScreenKeyboardEnvironment {
  // Whether a process with this command name runs for any user.
  std::function<bool(std::string_view name)> isRunning;
  // The program's path when it is installed (found on PATH).
  std::function<std::optional<std::filesystem::path>(std::string_view name)> findProgram;
  // XDG_CURRENT_DESKTOP, colon-separated names such as "GNOME" or "KDE".
  std::string desktop;
};

OnScreenKeyboardEnvironment SystemOnScreenKeyboardEnvironment();

OnScreenKeyboardResult StartOnScreenKeyboard(ShellService& shell,
                                             const OnScreenKeyboardEnvironment& environment);

}  // namespace vardex::platform::qt
