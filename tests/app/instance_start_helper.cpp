// instance_start_helper FOLDER [ARGS...]
// Starts as vardex-tolmar does up to its window, with the instance place in FOLDER: prints one
// line saying what it became ("OWNER", "SENT OPEN <delivery>", "SENT KILL <delivery>", "RUN
// UNGUARDED"), and as the owner serves the channel: "OPEN" for each open request, and ends with
// exit 0 on the exit request. An owner nobody ends gives up after a while with exit 3.
#include "app/command_line.h"
#include "app/instance_messages.h"
#include "app/single_instance.h"
#include "platform/qt/instance_channel.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace va = vardex::app;

namespace {

void Say(const char* text, int detail = -1) {
  if (detail < 0)
    std::printf("%s\n", text);
  else
    std::printf("%s %d\n", text, detail);
  std::fflush(stdout);
}

int RunOwner(int argc, char** argv, va::InstanceClaim& claim, const va::InstancePlace& place) {
  QCoreApplication app(argc, argv);
  std::unique_ptr<vardex::platform::qt::InstanceServer> server = va::ListenAsInstance(place);
  if (!server) return 4;
  server->SetHandler([&](const vardex::platform::os::InstanceMessage& message) {
    if (message == va::kOpenMessage) Say("OPEN");
    if (message == va::kKillMessage) {
      claim.lock.Release();  // the exit sequence gives the lock up first
      QCoreApplication::quit();
    }
  });
  Say("OWNER");
  QTimer::singleShot(60000, &app, [] { QCoreApplication::exit(3); });
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const va::InstancePlace place = va::InstancePlaceIn(argv[1]);
  const std::vector<va::Switch> switches = va::ParseSwitches(argc - 1, argv + 1);
  va::InstanceClaim claim = va::ClaimInstance(place);
  const va::StartDecision decision = va::DecideStart(switches, claim.state);
  switch (decision.action) {
    case va::StartAction::PrintHelp:
    case va::StartAction::PrintVersion: return 0;
    case va::StartAction::RunUnguarded: Say("RUN UNGUARDED"); return 0;
    case va::StartAction::RunAsInstance: return RunOwner(argc, argv, claim, place);
    case va::StartAction::SendOpenAndExit:
    case va::StartAction::SendKillAndExit:
      Say(decision.action == va::StartAction::SendOpenAndExit ? "SENT OPEN" : "SENT KILL",
          static_cast<int>(va::SendToRunningInstance(place, decision.action)));
      return 0;
  }
  return 2;
}
