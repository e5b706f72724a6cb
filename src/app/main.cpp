// vardex-tolmar: the tray utility. The start decision (switches, single instance) is made before
// any GUI connection exists, so a second start or "/Kill" delivers its request and ends at once.
#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/command_line.h"
#include "app/single_instance.h"
#include "app/start_decision.h"
#include "persistence/settings_paths.h"
#include "platform/qt/instance_channel.h"
#include "platform/qt/log_categories.h"

namespace va = vardex::app;

namespace {

// Set while the QApplication connects to the display: a fatal message of the platform plugin then
// means there is no usable display.
bool connectingToDisplay = false;
QtMessageHandler previousHandler = nullptr;

// Qt ends the process with abort() when no platform plugin can connect (no display at all, or a
// Wayland session without the Wayland plugin and without X). Say so and end with 1 instead.
void NoDisplayHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg && connectingToDisplay) {
    std::fprintf(stderr, "vardex-tolmar: %s\n", message.toLocal8Bit().constData());
    std::fputs(
        "vardex-tolmar: no usable display. Run it in a desktop session (X11, or Wayland with the "
        "Qt Wayland platform plugin, package qt6-wayland, or with XWayland).\n",
        stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (previousHandler != nullptr) previousHandler(type, context, message);
}

std::filesystem::path RunningExecutable() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? vardex::persistence::RunningExecutableFolder() / "vardex-tolmar" : self;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<va::Switch> switches = va::ParseSwitches(argc, argv);
  const std::optional<va::InstancePlace> place = va::UserInstancePlace();
  va::InstanceClaim claim = va::ClaimInstance(place);
  const va::StartDecision decision = va::DecideStart(switches, claim.state);
  switch (decision.action) {
    case va::StartAction::PrintHelp:
      std::fputs(va::HelpText("vardex-tolmar").c_str(), stdout);
      return 0;
    case va::StartAction::PrintVersion: std::fputs(va::VersionText().c_str(), stdout); return 0;
    case va::StartAction::SendOpenAndExit:
    case va::StartAction::SendKillAndExit:
      // Whatever the delivery gave, this start ends here (the running instance may have died).
      va::SendToRunningInstance(*place, decision.action);
      return 0;
    case va::StartAction::RunUnguarded:
      std::fputs(
          "vardex-tolmar: no private runtime folder for the single-instance lock; running "
          "without it.\n",
          stderr);
      break;
    case va::StartAction::RunAsInstance: break;
  }

  // A Wayland session is served by the Wayland plugin when it is installed, else by XWayland.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
  }
  previousHandler = qInstallMessageHandler(NoDisplayHandler);
  connectingToDisplay = true;
  QApplication qtApp(argc, argv);
  connectingToDisplay = false;
  // The core's diagnostics go to the logging categories: quiet unless --verbose or
  // QT_LOGGING_RULES asks for them.
  vardex::platform::qt::RouteCoreLogToCategories();
  if (std::find(switches.begin(), switches.end(), va::Switch::Verbose) != switches.end()) {
    vardex::platform::qt::EnableVerboseLogging();
  }
  QApplication::setQuitOnLastWindowClosed(false);  // the window hides; the tray keeps us
  std::unique_ptr<vardex::platform::qt::InstanceServer> server;
  if (decision.action == va::StartAction::RunAsInstance) server = va::ListenAsInstance(*place);

  va::ApplicationOptions options = va::DefaultApplicationOptions(RunningExecutable());
  options.suppressAutoShow = decision.suppressAutoShow;
  options.instanceServer = server.get();
  options.releaseInstance = [&claim] { claim.lock.Release(); };
  va::Application application(std::move(options));
  QObject::connect(&application, &va::Application::Finished, &qtApp, &QApplication::quit,
                   Qt::QueuedConnection);
  if (!application.Start()) return 0;
  QApplication::exec();
  return 0;
}
