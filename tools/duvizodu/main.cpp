// duvizodu: the tray utility's companion. Started hidden by vardex-tolmar; watches the keyboard
// and announces its arrival, its removal and the on-board profile switches made on the keyboard
// as desktop notifications, and the switches the tray utility made for the application in focus
// (from the note it leaves in the runtime folder). It never talks to the tray utility and ends
// soon after it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "duvizodu/announcement_queue.h"
#include "duvizodu/companion_folders.h"
#include "duvizodu/companion_lock.h"
#include "duvizodu/desktop_notifier.h"
#include "duvizodu/event_loop.h"
#include "duvizodu/keyboard_watch.h"
#include "duvizodu/notification_texts.h"
#include "duvizodu/session_bus.h"
#include "duvizodu/stderr_log.h"
#include "duvizodu/stop_signals.h"
#include "duvizodu/switch_note_watcher.h"
#include "duvizodu/tray_process.h"
#include "duvizodu/tray_watcher.h"
#include "persistence/settings_paths.h"
#include "platform/hid/hid_backend.h"
#include "platform/os/private_folder.h"
#include "session/application_switch_note.h"
#include "session/language_session.h"
#include "session/tray_instance.h"

namespace {

using namespace vardex::duvizodu;

constexpr const char* kUsage =
    "Usage: duvizodu [--help | --version | --verbose]\n"
    "\n"
    "The companion of the Vardex Tolmar tray utility, which starts it. It shows desktop\n"
    "notifications when the keyboard is connected or disconnected and when the keyboard\n"
    "switches its on-board profile. One runs per user.\n"
    "\n"
    "It ends when the tray utility named by VARDEX_TRAY_PID ends; without that variable it runs\n"
    "until it receives SIGTERM or SIGINT. VARDEX_VHID_DIR selects the virtual HID bus.\n"
    "--verbose logs connection, permission and notification failures on stderr (the\n"
    "vardex.device, vardex.session and vardex.ui categories).\n";

// --help and --version; every other argument but --verbose is ignored (the tray utility passes
// none, or --verbose when it runs with it).
bool AnsweredInformationSwitch(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return true;
    }
    if (arg == "--version") {
      std::printf("duvizodu %s\n", VARDEX_VERSION);
      return true;
    }
  }
  return false;
}

bool VerboseSwitch(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--verbose") return true;
  }
  return false;
}

int Run(bool verbose, vardex::platform::os::UniqueFd stopSignals, pid_t trayPid) {
  const StderrLog log(verbose);
  log.RouteCoreLog();

  const vardex::persistence::EnvironmentLookup environment =
      vardex::persistence::ProcessEnvironment();
  const vardex::session::LanguageSession language(vardex::persistence::SettingsPaths{
      CompanionInstallationFolder(vardex::persistence::RunningExecutableFolder()),
      vardex::persistence::UserDataFolderFrom(environment),
      vardex::persistence::ConfigFolderFrom(environment)});

  EventLoop loop;
  DesktopNotifier notifier(SessionBusConfigured(environment), loop, log);
  // The watch announces on its own thread; the loop words and shows them in their order.
  AnnouncementQueue announcements;
  if (!announcements.Valid()) {
    std::perror("duvizodu: eventfd");
    return 1;
  }
  loop.AddReadable(announcements.Fd(), [&] {
    for (const Announcement& announcement : announcements.Take()) {
      notifier.Show(ComposeNotification(announcement, language.Texts()));
    }
  });
  if (stopSignals.Valid()) {
    loop.AddReadable(stopSignals.Get(), [&] {
      DrainStopSignal(stopSignals.Get());
      loop.Quit();
    });
  }
  std::unique_ptr<TrayWatcher> tray;
  if (trayPid > 0) {
    tray = std::make_unique<TrayWatcher>(trayPid, loop, [&loop] { loop.Quit(); });
    tray->Start();
  }
  // The tray utility's note after a switch for the application in focus.
  std::unique_ptr<SwitchNoteWatcher> notes;
  if (const auto folder = vardex::platform::os::PreparedUserRuntimeFolder(
          std::string(vardex::session::kRuntimeFolderName).c_str())) {
    notes = std::make_unique<SwitchNoteWatcher>(
        *folder, loop, [&](const vardex::session::ApplicationSwitchNote& note) {
          notifier.Show(ComposeApplicationSwitch(note.profile, note.application, language.Texts()));
        });
  }

  KeyboardWatch watch(vardex::platform::MakeSystemHidBackend(), announcements);
  watch.Start();
  const bool ran = loop.Run();
  const int error = errno;
  watch.Stop();  // before the notifier and the texts it announces to go
  if (ran) return 0;
  std::fprintf(stderr, "duvizodu: poll: %s\n", std::strerror(error));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnsweredInformationSwitch(argc, argv)) return 0;
  // Before any thread exists, so that every thread keeps them blocked.
  vardex::platform::os::UniqueFd stopSignals = BlockStopSignals();

  const TrayWatchPlan plan = PlanTrayWatch(std::getenv(kTrayPidVariable), ProcessName);
  if (plan.kind == TrayWatchKind::Malformed) {
    std::fprintf(stderr, "duvizodu: %s does not hold a process id; nothing to accompany\n",
                 kTrayPidVariable);
    return 0;
  }
  if (plan.kind == TrayWatchKind::EndNow) return 0;  // the tray utility has already gone

  const CompanionLock claim =
      ClaimCompanionLock(vardex::platform::os::PreparedUserRuntimeFolder(kRuntimeFolderName));
  if (claim.verdict == LockVerdict::ExitAtOnce) return 0;  // this user's companion runs

  return Run(VerboseSwitch(argc, argv), std::move(stopSignals), plan.pid);
}
