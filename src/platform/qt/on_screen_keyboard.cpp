/*
 * Gets an on-screen keyboard going in three steps: ask whether a known one runs, start the first
 * one installed, otherwise switch on GNOME's own. The system is seen only through the callbacks
 * and the desktop string of the environment, and starting goes through ShellService. The first
 * step that applies decides the result.
 */
#include "platform/qt/on_screen_keyboard.h"

#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <fstream>

#include "platform/qt/shell_service.h"

namespace vardex::platform::qt {

namespace {

// Stand-alone on-screen keyboards, the preferred one first.
constexpr std::string_view kKeyboards[] = {"onboard", "florence", "matchbox-keyboard"};

bool ProcessRuns(std::string_view name) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename().string();
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream comm(entry.path() / "comm");
    std::string command;
    // A process may end between the listing and this read; getline then fails and the entry is
    // passed over.
    if (std::getline(comm, command) && command == name) return true;
  }
  return false;
}

std::optional<std::filesystem::path> FindProgram(std::string_view name) {
  const QString found =
      QStandardPaths::findExecutable(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
  if (found.isEmpty()) return std::nullopt;
  return std::filesystem::path(found.toStdString());
}

bool IsGnome(const std::string& desktop) {
  const QStringList names = QString::fromStdString(desktop).split(':', Qt::SkipEmptyParts);
  // Whole names are compared, in any letter case: "ubuntu:GNOME" splits into ubuntu and GNOME and
  // matches.
  return names.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
}

}  // namespace

OnScreenKeyboardEnvironment SystemOnScreenKeyboardEnvironment() {
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  // A std::string must not be built from the null that getenv returns for an unset variable.
  return {ProcessRuns, FindProgram, desktop ? desktop : ""};
}

OnScreenKeyboardResult StartOnScreenKeyboard(ShellService& shell,
                                             const OnScreenKeyboardEnvironment& environment) {
  // All names are asked before anything starts: with florence running and onboard installed, a
  // single combined loop would start onboard as well.
  for (std::string_view name : kKeyboards) {
    if (environment.isRunning && environment.isRunning(name))
      return OnScreenKeyboardResult::AlreadyRunning;
  }
  for (std::string_view name : kKeyboards) {
    if (const auto program =
            environment.findProgram ? environment.findProgram(name) : std::nullopt) {
      // The first program found settles it; if it fails to start, the next is not tried.
      return shell.StartDetached(*program) ? OnScreenKeyboardResult::Started
                                           : OnScreenKeyboardResult::StartFailed;
    }
  }
  if (IsGnome(environment.desktop)) {
    if (const auto gsettings =
            environment.findProgram ? environment.findProgram("gsettings") : std::nullopt) {
      // GNOME Shell's own keyboard: switching it on twice is harmless.
      return shell.StartDetached(
                 *gsettings,
                 {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.a11y.applications"),
                  QStringLiteral("screen-keyboard-enabled"), QStringLiteral("true")})
                 ? OnScreenKeyboardResult::Started
                 : OnScreenKeyboardResult::StartFailed;
    }
  }
  return OnScreenKeyboardResult::NoneInstalled;
}

}  // namespace vardex::platform::qt
