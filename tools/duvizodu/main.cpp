// duvizodu: the tray utility's companion. Started hidden by vardex-tolmar; watches the keyboard
// and announces its arrival, its removal and the on-board profile switches made on the keyboard
// as desktop notifications, and the switches the tray utility made for the application in focus
// (from the note it leaves in the runtime folder). It never talks to the tray utility and ends
// soon after it.
#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QMetaObject>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "duvizodu/announcements.h"
#include "duvizodu/companion_folders.h"
#include "duvizodu/companion_lock.h"
#include "duvizodu/desktop_notifier.h"
#include "duvizodu/keyboard_watch.h"
#include "duvizodu/notification_texts.h"
#include "duvizodu/session_bus.h"
#include "duvizodu/stop_signals.h"
#include "duvizodu/tray_process.h"
#include "duvizodu/tray_watcher.h"
#include "persistence/settings_paths.h"
#include "platform/hid/hid_backend.h"
#include "platform/os/private_folder.h"
#include "platform/qt/log_categories.h"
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
    "vardex.device, vardex.session and vardex.ui categories; QT_LOGGING_RULES works too).\n";

// Hands the watch's announcements to the event loop, which words and shows them.
class QueuedAnnouncements final : public AnnouncementSink {
 public:
  QueuedAnnouncements(DesktopNotifier& notifier, const vardex::keys::LanguageTexts& texts)
      : notifier_(notifier), texts_(texts) {}
  void Announce(const Announcement& announcement) override {
    QMetaObject::invokeMethod(
        &notifier_,
        [this, announcement] { notifier_.Show(ComposeNotification(announcement, texts_)); },
        Qt::QueuedConnection);
  }

 private:
  DesktopNotifier& notifier_;
  const vardex::keys::LanguageTexts& texts_;
};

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

int Run(int argc, char** argv, vardex::platform::os::UniqueFd stopSignals, pid_t trayPid) {
  QCoreApplication app(argc, argv);
  vardex::platform::qt::RouteCoreLogToCategories();
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--verbose") vardex::platform::qt::EnableVerboseLogging();
  }
  QCoreApplication::setApplicationName("duvizodu");
  QCoreApplication::setApplicationVersion(VARDEX_VERSION);

  const vardex::persistence::EnvironmentLookup environment =
      vardex::persistence::ProcessEnvironment();
  const vardex::session::LanguageSession language(vardex::persistence::SettingsPaths{
      CompanionInstallationFolder(vardex::persistence::RunningExecutableFolder()),
      vardex::persistence::UserDataFolderFrom(environment),
      vardex::persistence::ConfigFolderFrom(environment)});
  DesktopNotifier notifier(SessionBusConfigured(environment));
  QueuedAnnouncements announcements(notifier, language.Texts());

  std::unique_ptr<QSocketNotifier> signalNotifier;
  if (stopSignals.Valid()) {
    signalNotifier = std::make_unique<QSocketNotifier>(stopSignals.Get(), QSocketNotifier::Read);
    QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, &app, [&stopSignals] {
      DrainStopSignal(stopSignals.Get());
      QCoreApplication::quit();
    });
  }
  std::unique_ptr<TrayWatcher> tray;
  if (trayPid > 0) {
    tray = std::make_unique<TrayWatcher>(trayPid);
    QObject::connect(tray.get(), &TrayWatcher::Gone, &app, &QCoreApplication::quit);
    tray->Start();
  }

  // The tray utility's note after a switch for the application in focus: the folder is watched
  // (inotify), a note already there at start is not announced.
  QFileSystemWatcher notes;
  if (const auto folder = vardex::platform::os::PreparedUserRuntimeFolder(
          std::string(vardex::session::kRuntimeFolderName).c_str())) {
    auto lastSerial = std::make_shared<uint64_t>(0);
    if (const auto note = vardex::session::ReadApplicationSwitchNote(*folder))
      *lastSerial = note->serial;
    notes.addPath(QString::fromStdString(folder->string()));
    QObject::connect(&notes, &QFileSystemWatcher::directoryChanged, &app,
                     [&notifier, &language, folder = *folder, lastSerial] {
                       const auto note = vardex::session::ReadApplicationSwitchNote(folder);
                       if (!note || note->serial == *lastSerial) return;
                       *lastSerial = note->serial;
                       notifier.Show(ComposeApplicationSwitch(note->profile, note->application,
                                                              language.Texts()));
                     });
  }

  KeyboardWatch watch(vardex::platform::MakeSystemHidBackend(), announcements);
  watch.Start();
  QCoreApplication::exec();
  watch.Stop();  // before the notifier and the texts it announces to go
  return 0;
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

  return Run(argc, argv, std::move(stopSignals), plan.pid);
}
