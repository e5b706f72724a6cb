// vardex-tolmar: the tray utility. The start decision (switches, single instance) is made before
// any GUI connection exists, so a second start or "/Kill" delivers its request and ends at once.
#include <QApplication>

#include <algorithm>
#include <cstdio>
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

  QApplication qtApp(argc, argv);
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
