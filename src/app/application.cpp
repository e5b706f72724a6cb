/*
 * Builds the tray utility from its parts, wires them together and takes them down again. The
 * constructor makes only the link, model, language and default Qt services; Start then creates the
 * session, the window on top of it and most of the dialogs, connects their signals, initialises
 * the window and hooks up the instance channel last. After that the event loop drives the work:
 * window actions open dialogs, instance messages become window or session requests, and timers
 * start the companion once. When finished_ is set, instance messages, the companion start and Stop
 * do nothing.
 */
#include "app/application.h"

#include <QAction>
#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <string>

#include <QMenu>
#include "app/instance_messages.h"
#include "device/active_profile.h"
#include "device/device_link.h"
#include "hostmodel/host_model.h"
#include "platform/focus/focus_source.h"
#include "platform/hid/hid_backend.h"
#include "platform/os/private_folder.h"
#include "platform/qt/file_dialog_service.h"
#include "platform/qt/instance_channel.h"
#include "platform/qt/message_box_service.h"
#include "platform/qt/shell_service.h"
#include "platform/qt/tray_service.h"
#include "session/app_rules.h"
#include "session/application_switch_note.h"
#include "session/keyboard_session.h"
#include "session/language_session.h"
#include "session/tray_instance.h"
#include "skin/qt/decoded_picture_cache.h"
#include "skin/qt/picture_button.h"
#include "ui/app_profiles/app_profiles.h"
#include "ui/editors/key_editor.h"
#include "ui/main/control_ids.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_layout.h"
#include "ui/main/tray_icon.h"
#include "ui/profiles/profile_list_dialog.h"
#include "ui/profiles/profile_menu.h"
#include "ui/update/update_dialog.h"

namespace vardex::app {
namespace {

// The session's thread is this program's user-interface thread: posts become queued calls on
// an object living there, dropped when it goes.
class QueuedOwnerThread final : public session::OwnerThread {
 public:
  void Post(std::function<void()> call) override {
    // Queued even when the caller is already on the owner's thread, so the call runs later from
    // the event loop and never inside Post itself.
    QMetaObject::invokeMethod(&context_, std::move(call), Qt::QueuedConnection);
  }

 private:
  QObject context_;
};

// The companion starts this long after the window first shows (its map and first paint go
// first), or this long after start-up when the window stays in the tray.
constexpr int kCompanionAfterShowMs = 100;
constexpr int kCompanionFallbackMs = 1000;

// The main window's keyboard view as the key editor sees it.
class EditedKeysOfView final : public ui::editors::EditedKeyView {
 public:
  // Keeps only a reference to the view, so this object has to go before the window that owns the
  // view.
  explicit EditedKeysOfView(ui::KeyboardView& view) : view_(view) {}
  QRect KeyRect(int controlId) const override { return view_.PartGlobalRect(controlId); }
  void ShowEditing(int controlId, bool editing) override { view_.ShowEditing(controlId, editing); }

 private:
  ui::KeyboardView& view_;
};

}  // namespace

ApplicationOptions DefaultApplicationOptions(const std::filesystem::path& executable) {
  ApplicationOptions options;
  options.install = BuildInstallPaths(executable);
  const persistence::EnvironmentLookup environment = persistence::ProcessEnvironment();
  options.settings = {options.install.installFolder, persistence::UserDataFolderFrom(environment),
                      persistence::ConfigFolderFrom(environment)};
  // An empty cache location leaves pictureCacheFolder empty instead of turning it into the
  // relative path "pictures".
  const std::filesystem::path cache = persistence::CacheFolderFrom(environment);
  if (!cache.empty()) options.pictureCacheFolder = cache / "pictures";
  return options;
}

// Everything the program holds for its run, in the order it is built (and torn down in reverse:
// the window, whose threads use the rest, goes first).
struct Application::Parts {
  // A backend supplied in the options, as a test would do, replaces the system one; the link is
  // built on whichever was chosen, so backend has to stay declared before link.
  explicit Parts(const ApplicationOptions& options)
      : backend(options.backend
                    ? options.backend
                    : std::shared_ptr<platform::HidBackend>(platform::MakeSystemHidBackend())),
        link(backend),
        language(options.settings) {}

  std::shared_ptr<platform::HidBackend> backend;
  device::DeviceLink link;
  hostmodel::HostModel model;  // the session's, on this thread
  session::LanguageSession language;
  // Declared before the session, which holds a reference to it, so it is still there while the
  // session is being destroyed.
  QueuedOwnerThread owner;
  // Null until Start, like the window and the dialogs below; code that can run earlier has to test
  // for that.
  std::unique_ptr<session::KeyboardSession> session;
  platform::qt::QtMessageBoxService qtMessages;
  platform::qt::QtShellService qtShell;
  platform::qt::QtFileDialogService qtFileDialogs;
  // Filled by Start only when the options bring no tray service.
  std::unique_ptr<platform::qt::QtTrayService> qtTray;
  std::unique_ptr<ui::MainWindow> window;
  // The dialogs the window's commands open: views on the session, gone before the window.
  std::unique_ptr<ui::ProfileListDialog> profileList;
  std::unique_ptr<ui::ProfileMenu> profileMenu;
  std::unique_ptr<ui::UpdateDialog> update;
  std::unique_ptr<EditedKeysOfView> editedKeys;
  std::unique_ptr<ui::editors::KeyEditor> keyEditor;  // a child of the window
  std::unique_ptr<ui::AppProfiles> appProfiles;
};

// parts_ is declared before options_ in the class, so Parts reads the options before they are
// moved from. Swapping the two members would hand Parts an emptied set.
Application::Application(ApplicationOptions options, QObject* parent)
    : QObject(parent), parts_(std::make_unique<Parts>(options)), options_(std::move(options)) {}

// The session is stopped while the window and dialogs still exist, then the views go, then the
// window they refer to. The key editor must go before the window: it is the window's child and
// also held by a unique_ptr, so the window would otherwise delete it first and the pointer would
// delete it again.
Application::~Application() {
  if (parts_->session) parts_->session->Stop();
  parts_->appProfiles.reset();
  parts_->keyEditor.reset();
  parts_->editedKeys.reset();
  parts_->update.reset();
  parts_->profileMenu.reset();
  parts_->profileList.reset();
  parts_->window.reset();
}

// Valid only after Start has created the window; before that the pointer is null.
ui::MainWindow& Application::Window() { return *parts_->window; }

platform::qt::MessageBoxService& Application::Messages() {
  return options_.messages ? *options_.messages : parts_->qtMessages;
}
platform::qt::ShellService& Application::Shell() {
  return options_.shell ? *options_.shell : parts_->qtShell;
}
platform::qt::FileDialogService& Application::FileDialogs() {
  return options_.fileDialogs ? *options_.fileDialogs : parts_->qtFileDialogs;
}

ui::ProfileListDialog& Application::ProfileList() {
  Parts& parts = *parts_;
  // Built when first opened: its controls cost start-up time, and a closed list follows nothing.
  if (!parts.profileList) {
    // The context refers to the session, so the first call must come after Start. Later calls
    // return the same dialog with its state kept.
    parts.profileList = std::make_unique<ui::ProfileListDialog>(
        ui::ProfileListContext{*parts.session, parts.language.Settings(), FileDialogs(),
                               options_.install.profileSkinFile, options_.install.skinFolder});
    connect(parts.profileList.get(), &ui::ProfileListDialog::HelpRequested,
            parts.window->Action(ui::kIdHelp), &QAction::trigger);
  }
  return *parts.profileList;
}
ui::ProfileMenu& Application::ProfileMenu() { return *parts_->profileMenu; }
ui::UpdateDialog& Application::Update() { return *parts_->update; }
ui::AppProfiles& Application::ApplicationProfiles() { return *parts_->appProfiles; }
// Needs Start to have run, whereas Link and Model below work from construction on.
session::KeyboardSession& Application::Session() { return *parts_->session; }
device::DeviceLink& Application::Link() { return parts_->link; }
hostmodel::HostModel& Application::Model() { return parts_->model; }
// Builds the editor on the first call and returns the same one afterwards. It needs the session,
// the window and editedKeys, all of which Start creates.
ui::editors::KeyEditor& Application::KeyEditor() {
  Parts& parts = *parts_;
  if (!parts.keyEditor) {
    ui::MainWindow& window = *parts.window;
    parts.keyEditor = std::make_unique<ui::editors::KeyEditor>(
        ui::editors::KeyEditorContext{*parts.session, parts.language, Messages(), Shell(),
                                      *parts.editedKeys, options_.install.skinFolder},
        &window);
    ui::editors::KeyEditor& editor = *parts.keyEditor;
    connect(&editor, &ui::editors::KeyEditor::HelpRequested, window.Action(ui::kIdHelp),
            &QAction::trigger);
    // Needed because the editor outlives a change of language; one built after the change has
    // nothing to catch up on.
    connect(&window, &ui::MainWindow::LanguageChanged, &editor, &ui::editors::KeyEditor::Relabel);
  }
  return *parts.keyEditor;
}

bool Application::Start() {
  Parts& parts = *parts_;
  // Set before the window exists, so the folder is in place when the skin's pictures are loaded.
  skin::SetDecodedPictureFolder(options_.pictureCacheFolder);
  // Every window and message box is captioned with the product, and About shows the version.
  QGuiApplication::setApplicationDisplayName(
      QString::fromStdU16String(parts.language.Texts().GetText("MAIN_CAPTION")));
  // QStringLiteral works at compile time, so VARDEX_VERSION has to be a string literal here.
  QGuiApplication::setApplicationVersion(QStringLiteral(VARDEX_VERSION));
  // The session takes references to the link, model, language and owner, all held by Parts and
  // declared ahead of it. It must exist before the window and dialogs, whose contexts dereference
  // it.
  parts.session = std::make_unique<session::KeyboardSession>(session::KeyboardSessionContext{
      parts.link, parts.model, parts.language, parts.owner, options_.monitorTiming,
      options_.readerScanInterval, options_.suppressAutoShow});
  if (options_.tray == nullptr) parts.qtTray = std::make_unique<platform::qt::QtTrayService>();
  // The reference stays good for the whole run: the service belongs either to Parts or to the
  // caller, who must keep it alive longer than the Application.
  platform::qt::TrayService& tray = options_.tray ? *options_.tray : *parts.qtTray;
  ui::MainWindowContext context{*parts.session,
                                parts.language,
                                Messages(),
                                Shell(),
                                tray,
                                FileDialogs(),
                                options_.install.mainSkinFile,
                                options_.install.skinFolder,
                                options_.install.helpFolder};
  parts.window = std::make_unique<ui::MainWindow>(std::move(context));
  ui::MainWindow& window = *parts.window;
  // Made before KeyEditRequested is connected, because the editor built by that signal's handler
  // dereferences it.
  parts.editedKeys = std::make_unique<EditedKeysOfView>(window.KeyView());
  // The key editor is built when it is first opened: its controls cost start-up time.
  connect(&window, &ui::MainWindow::KeyEditRequested, this,
          [this](int controlId) { KeyEditor().OpenKeyEditor(controlId); });
  PlugInSubDialogs();
  PlugInApplicationProfiles();
  // The channel closes before the lock is given up, so a new copy that gets the lock does not meet
  // this one still listening.
  window.SetReleaseInstance([this] {
    if (options_.instanceServer) options_.instanceServer->Close();
    if (options_.releaseInstance) options_.releaseInstance();
  });
  // Connected ahead of Initialise below so that a signal sent during that call is not missed.
  // ready_ makes Ready go out once even if the window reports itself initialised again.
  connect(&window, &ui::MainWindow::Initialised, this, [this] {
    if (ready_) return;
    ready_ = true;
    emit Ready();
    // The companion leaves the start-up to the window: it starts once the window is on the
    // screen, or after a moment when the window does not open by itself.
    QTimer::singleShot(kCompanionFallbackMs, this, [this] { StartCompanion(); });
  });
  // Installed before Initialise as well, so that a show during initialisation also reaches
  // eventFilter.
  window.installEventFilter(this);
  // finished_ is set before the signal goes out, so a slot that asks IsFinished or calls Stop
  // already sees the run as over.
  connect(&window, &ui::MainWindow::ExitFinished, this, [this] {
    finished_ = true;
    emit Finished();
  });
  // On failure Start ends here with the window and session still held by Parts; the destructor
  // clears them away. The instance handler is not installed in that case.
  if (!window.Initialise()) return false;
  // The skin's application icon on every window of the program, not only the main one.
  QGuiApplication::setWindowIcon(window.windowIcon());
  // A missing tray is reported but does not fail the start, since a second start can still open
  // the window through the instance channel.
  if (!tray.IsAvailable()) {
    const char* text =
        "vardex-tolmar: there is no system tray on this desktop; the program keeps running, and "
        "starting vardex-tolmar again opens its window.";
    if (options_.notice) {
      options_.notice(text);
    } else {
      std::fprintf(stderr, "%s\n", text);
    }
  }
  // Installed last, so a request from another instance finds the window initialised and the
  // application profiles built. Without a server the program runs the same but takes no such
  // requests.
  if (options_.instanceServer) {
    options_.instanceServer->SetHandler([this](const platform::os::InstanceMessage& message) {
      OnInstanceMessage(message.number, message.tag);
    });
  }
  return true;
}

// Runs after the window is created, because it looks up the window's actions, and before
// Initialise.
void Application::PlugInSubDialogs() {
  Parts& parts = *parts_;
  ui::MainWindow& window = *parts.window;
  // Goes through a lambda because the profile list does not exist yet; ProfileList builds it at
  // the first click. The update dialog below exists already and is connected directly.
  connect(window.Action(ui::kIdProfileManager), &QAction::triggered, this,
          [this] { ProfileList().Open(); });
  parts.profileMenu = std::make_unique<ui::ProfileMenu>(*parts.session);
  parts.update = std::make_unique<ui::UpdateDialog>(ui::UpdateDialogContext{
      *parts.session, Messages(), FileDialogs(), options_.install.packageFolder,
      options_.install.updateSkinFile, options_.install.skinFolder});
  connect(window.Action(ui::kIdUpdate), &QAction::triggered, parts.update.get(),
          &ui::UpdateDialog::Open);
}

// Creates the profiles object and puts its two actions into both menus. The callbacks handed over
// capture the window and the message service by reference, which holds because the destructor
// drops appProfiles before the window.
void Application::PlugInApplicationProfiles() {
  Parts& parts = *parts_;
  ui::MainWindow& window = *parts.window;
  platform::qt::MessageBoxService& messages = Messages();
  // The supplied factory is called once, here, and the source it returns is moved into the
  // profiles object.
  auto source = options_.focusSource
                    ? options_.focusSource()
                    : platform::focus::MakeFocusSource(platform::focus::ProcessFocusEnvironment());
  parts.appProfiles = std::make_unique<ui::AppProfiles>(ui::AppProfilesContext{
      *parts.session, [&window](std::string_view key) { return window.Text(key); },
      [&messages](const QString& text) { messages.ShowMessage(text, nullptr); },
      session::AppRulesPath(options_.settings.configFolder), options_.install.skinFolder,
      std::move(source),
      [](int profile, const std::string& application) {
        // The companion names the application in its notification.
        if (const auto folder = platform::os::PreparedUserRuntimeFolder(
                std::string(session::kRuntimeFolderName).c_str())) {
          // Without a prepared runtime folder no note is written, and the callback reports
          // nothing.
          session::WriteApplicationSwitchNote(*folder, profile, application);
        }
      }});
  ui::AppProfiles& profiles = *parts.appProfiles;
  QMenu& menu = window.BackupMenu();
  menu.addSeparator();
  // The menu does not take ownership of an action added this way. The tray gets the same two
  // QAction objects, so a change to one shows in both places.
  menu.addAction(&profiles.SwitchAction());
  menu.addAction(&profiles.DialogAction());
  // Labels are refreshed each time the menu is about to open, besides on a change of language.
  connect(&menu, &QMenu::aboutToShow, &profiles, &ui::AppProfiles::Relabel);
  connect(&window, &ui::MainWindow::LanguageChanged, &profiles, &ui::AppProfiles::Relabel);
  window.Tray().AddCommand(&profiles.SwitchAction(), "APP_PROFILES_SWITCH");
  window.Tray().AddCommand(&profiles.DialogAction(), "APP_PROFILES_MENU");
  // The same call serves a reload request from another instance, in OnInstanceMessage.
  profiles.Reload();
}

// Number and tag must both match, so an unknown pair is ignored. Requests that arrive after the
// exit sequence has finished are dropped.
void Application::OnInstanceMessage(unsigned number, unsigned tag) {
  if (!parts_->window || finished_) return;
  ui::MainWindow& window = *parts_->window;
  if (number == kOpenMessage.number && tag == kOpenMessage.tag) window.OpenRequested();
  if (number == kKillMessage.number && tag == kKillMessage.tag) window.ExitSequence();
  if (number == kProfileMessage.number && tag == kProfileMessage.tag) {
    parts_->session->RequestReload();
    parts_->appProfiles->Reload();  // vardexctl app-profile edits the rules file
  }
}

// Only watches: the event is always passed on to the base class, so the window still handles its
// own show.
bool Application::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && parts_->window && watched == parts_->window.get() &&
      !companionStarted_) {
    // Whichever timer fires first starts the companion. Counting from Initialised, a show at 300
    // ms starts it at 400 ms; a show at 950 ms would give 1050 ms, so the fallback at 1000 ms wins
    // and the later timer finds companionStarted_ set.
    QTimer::singleShot(kCompanionAfterShowMs, this, [this] { StartCompanion(); });
  }
  return QObject::eventFilter(watched, event);
}

void Application::StartCompanion() {
  if (companionStarted_ || finished_) return;
  // Set before the program is looked up, so a missing companion also counts as the one attempt of
  // this run.
  companionStarted_ = true;
  if (!options_.install.companionProgram) return;  // missing: nothing to start
  platform::qt::ShellService& shell = Shell();
  // The child inherits the variable; it is ours only for the moment of the start.
  const QByteArray previous = qgetenv(kTrayPidVariable);
  // qgetenv gives an empty array both for an unset variable and for an empty one, so this flag
  // decides below between restoring the value and removing the variable.
  const bool hadPrevious = qEnvironmentVariableIsSet(kTrayPidVariable);
  // The environment belongs to the whole process, so it has to be changed before the start and put
  // back after it; otherwise programs started later would inherit this process id too.
  qputenv(kTrayPidVariable, QByteArray::number(static_cast<qint64>(::getpid())));
  shell.StartDetached(*options_.install.companionProgram);  // the result is not checked
  if (hadPrevious) {
    qputenv(kTrayPidVariable, previous);
  } else {
    qunsetenv(kTrayPidVariable);
  }
}

void Application::Stop() {
  // Does nothing before Start has made the window or once the exit has finished, so a caller may
  // use it without checking.
  if (parts_->window && !finished_) parts_->window->ExitSequence();
}

}  // namespace vardex::app
