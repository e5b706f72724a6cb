// The whole tray utility in-process under the offscreen platform: the generated skin and
// language, a simulated keyboard on an in-memory HID backend, settings in a temporary home,
// scripted message boxes, shell and tray.
#include "app/application.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "device/command_frame.h"
#include "hostmodel/host_model.h"
#include "kbsim/sim_keyboard.h"
#include "kbsim/simulated_backend.h"
#include "platform_qt/test_app.h"
#include "skin/qt/picture_button.h"
#include "support/in_process_options.h"
#include "support/press_command.h"
#include "support/scripted_message_boxes.h"
#include "support/scripted_shell.h"
#include "support/scripted_tray.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "ui/editors/key_editor.h"
#include "ui/main/about_dialog.h"
#include "ui/main/control_ids.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_busy.h"
#include "ui/main/main_window_layout.h"
#include "ui/main/tray_icon.h"
#include "ui/profiles/profile_list_dialog.h"

namespace vardex::app {
namespace {

using namespace std::chrono_literals;
using testing::TestApp;
using testing::WaitUntil;

void Pump(std::chrono::milliseconds period) {
  const auto end = std::chrono::steady_clock::now() + period;
  while (std::chrono::steady_clock::now() < end)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void PressKey(QWidget* target, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

// WaitUntil with the event loop turning meanwhile (the window's queued calls run there).
template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit = 10s) {
  return WaitUntil(
      [&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return condition();
      },
      limit);
}

// Records the companion's start with the environment it would inherit.
class CompanionShell final : public platform::qt::ShellService {
 public:
  bool OpenPath(const std::filesystem::path& path) override {
    opened.push_back(path);
    return true;
  }
  bool OpenAddress(const QString& address) override {
    addresses.append(address);
    return true;
  }
  bool StartDetached(const std::filesystem::path& program, const QStringList&) override {
    started.push_back(program);
    trayPid = qgetenv(kTrayPidVariable);
    return true;
  }
  std::vector<std::filesystem::path> opened, started;
  QStringList addresses;
  QByteArray trayPid;
};

class ApplicationTest : public ::testing::Test {
 protected:
  ApplicationTest() : keyboard_(std::make_shared<kbsim::SimKeyboard>(kbsim::kSimModel128)) {
    TestApp();
    backend_ = std::make_shared<kbsim::SimulatedBackend>(keyboard_);
  }
  ~ApplicationTest() override {
    if (app_) app_->Stop();
  }

  ApplicationOptions Options(bool start = false) {
    ApplicationOptions options = testing::InProcessOptions(home_.Path(), backend_);
    options.install.companionProgram = home_.Path() / "duvizodu";
    options.monitorTiming = {20ms, 10ms};
    options.readerScanInterval = 20ms;
    options.suppressAutoShow = start;
    options.messages = &boxes_;
    options.shell = &shell_;
    options.tray = &tray_;
    options.notice = [this](const char* text) { notices_.push_back(text); };
    return options;
  }

  void StartApp(ApplicationOptions options) {
    app_ = std::make_unique<Application>(std::move(options));
    ASSERT_TRUE(app_->Start());
    ASSERT_TRUE(Eventually([&] { return app_->IsReady(); }));
  }
  ui::MainWindow& Window() { return app_->Window(); }
  bool Connected() { return app_->Session().Connected(); }
  int TrayPicture() { return Window().Tray().Current(); }
  // The keyboard left or came back and the window has heard of it (tray picture).
  bool Unplug() {
    keyboard_->Unplug();
    return Eventually([&] { return TrayPicture() == ui::kTrayPictureDisconnected; });
  }
  bool Replug() {
    keyboard_->Replug();
    return Eventually([&] { return TrayPicture() == ui::kTrayPictureConnected; });
  }
  // Edits key A of profile 0 as the key editor would: B instead, Apply enabled.
  void EditKey() {
    ASSERT_TRUE(
        hostmodel::WriteRecord(app_->Model(), 0, 0x1E, hostmodel::KeyAssignment{2, 0, 0x30, 0, 0}));
    Window().Session().SetChangesPending(true);
  }
  uint32_t KeyA() { return hostmodel::ReadRecord(app_->Model(), 0, 0x1E)->value; }

  testing::TempFolder home_;
  std::shared_ptr<kbsim::SimKeyboard> keyboard_;
  std::shared_ptr<kbsim::SimulatedBackend> backend_;
  testing::ScriptedMessageBoxes boxes_;
  CompanionShell shell_;
  testing::ScriptedTray tray_;
  std::vector<std::string> notices_;
  std::unique_ptr<Application> app_;
};

// Keyboard present at start: the window opens by itself once, the companion is started with our
// pid, and neither closing to the tray nor re-plugging opens it again.
TEST_F(ApplicationTest, OpensByItselfOnceWhenTheKeyboardIsThere) {
  StartApp(Options());
  EXPECT_EQ(shell_.started.size(), 1u);
  EXPECT_EQ(shell_.trayPid, QByteArray::number(static_cast<qint64>(::getpid())));
  EXPECT_TRUE(tray_.shown);
  ASSERT_TRUE(Eventually([&] { return Window().isVisible(); }));
  EXPECT_EQ(TrayPicture(), ui::kTrayPictureConnected);
  EXPECT_TRUE(Window().CommandButton(ui::kIdProfile1)->IsSelectedLook());

  testing::PressCommand(Window(), ui::kIdCancel);
  EXPECT_FALSE(Window().isVisible());
  ASSERT_TRUE(Unplug());
  ASSERT_TRUE(Replug());
  Pump(100ms);
  EXPECT_FALSE(Window().isVisible());
  EXPECT_TRUE(boxes_.messages.isEmpty());
  EXPECT_TRUE(notices_.empty());  // the scripted tray is there
}

TEST_F(ApplicationTest, StartSwitchKeepsTheWindowInTheTray) {
  StartApp(Options(true));
  ASSERT_TRUE(Eventually([&] { return TrayPicture() == ui::kTrayPictureConnected; }));
  Pump(100ms);
  EXPECT_FALSE(Window().isVisible());
}

// Without a keyboard at start: plugging it in later changes the tray picture only; Open without
// a keyboard shows the message and leaves the window hidden.
TEST_F(ApplicationTest, KeyboardPluggedInLaterAndOpenWithoutKeyboard) {
  keyboard_->Unplug();
  tray_.available = false;
  StartApp(Options());
  EXPECT_EQ(notices_.size(), 1u);  // no tray here: said once
  Pump(100ms);
  EXPECT_EQ(TrayPicture(), ui::kTrayPictureDisconnected);

  Window().OpenRequested();
  ASSERT_EQ(boxes_.messages.size(), 1);
  EXPECT_EQ(boxes_.messages[0], QStringLiteral("No Vardex Tolmar keyboard is connected."));
  EXPECT_FALSE(Window().isVisible());

  ASSERT_TRUE(Replug());
  Pump(100ms);
  EXPECT_FALSE(Window().isVisible());
  EXPECT_EQ(boxes_.messages.size(), 1);
}

// Removal while dialogs are open: each is closed as by Cancel, the window hidden, the picture 128.
TEST_F(ApplicationTest, RemovalClosesTheDialogsAndHides) {
  StartApp(Options());
  ASSERT_TRUE(Eventually([&] { return Window().isVisible(); }));
  testing::PressCommand(Window(), ui::kIdProfileManager);
  ASSERT_TRUE(app_->ProfileList().isVisible());
  testing::PressCommand(Window(), ui::kMenuAbout);
  ASSERT_TRUE(Window().About().IsOpen());
  ASSERT_TRUE(app_->KeyEditor().Begin(1058));  // key A
  ASSERT_TRUE(app_->Session().EditorOpen());
  ASSERT_TRUE(Unplug());
  EXPECT_TRUE(Eventually([&] { return !Window().About().IsOpen() && !Window().isVisible(); }));
  EXPECT_FALSE(app_->ProfileList().isVisible());
  EXPECT_FALSE(app_->KeyEditor().IsOpen());
  EXPECT_FALSE(app_->Session().EditorOpen());
  EXPECT_FALSE(app_->Session().ProfileListOpen());
}

// Enter and Escape do nothing; arrows do not move the lighting mode list.
TEST_F(ApplicationTest, KeyboardShortcutsDoNothing) {
  StartApp(Options());
  ASSERT_TRUE(Eventually([&] { return Window().isVisible(); }));
  Window().Session().SetChangesPending(true);
  for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    PressKey(&Window(), static_cast<Qt::Key>(key));
    PressKey(Window().CommandButton(ui::kIdOk), static_cast<Qt::Key>(key));
  }
  Pump(50ms);
  EXPECT_TRUE(Window().isVisible());
  EXPECT_FALSE(Window().Session().Busy());
  EXPECT_TRUE(Window().ApplyEnabled());

  auto* modes = qobject_cast<QComboBox*>(Window().Control(ui::kIdModeList));
  ASSERT_NE(modes, nullptr);
  modes->addItems({"one", "two", "three"});
  modes->setCurrentIndex(1);
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right})
    PressKey(modes, key);
  EXPECT_EQ(modes->currentIndex(), 1);
}

// Apply writes on its worker: a second Apply is refused meanwhile, the busy picture keeps
// advancing (the window paints), and the edit reaches the keyboard.
TEST_F(ApplicationTest, ApplyRunsBesideAPaintingWindowAndRefusesASecondOne) {
  StartApp(Options());
  ASSERT_TRUE(Eventually([&] { return Window().isVisible(); }));
  EditKey();
  // The keyboard answers slowly until the busy picture has been seen advancing, so the Apply
  // (13 frames) outlasts three busy frames however slowly this build paints; then it answers at
  // full speed. The link waits long enough for a slow reply (set before the Apply's worker
  // starts), and the deadlines are generous for builds 10 to 20 times slower (sanitizers).
  app_->Link().readTimeoutMs = 20000;
  keyboard_->SetLatencyMs(500);
  bool finished = false;
  ASSERT_TRUE(Window().Session().Apply([&](bool done) { finished = done; }));
  EXPECT_FALSE(Window().Session().Apply());
  testing::PressCommand(Window(), ui::kIdApply);  // refused the same way, silently
  EXPECT_TRUE(Eventually([&] { return Window().Busy().Advances() >= 3 || finished; }, 120s));
  EXPECT_GE(Window().Busy().Advances(), 3);
  keyboard_->SetLatencyMs(0);
  ASSERT_TRUE(Eventually([&] { return finished; }, 120s));
  EXPECT_FALSE(Window().ApplyEnabled());
  EXPECT_TRUE(Eventually([&] { return !Window().Busy().isVisible(); }));
  EXPECT_TRUE(boxes_.messages.isEmpty());
}

// The reload request of another program: at once when nothing is pending, else deferred until
// Apply has written the pending edit, which is never thrown away.
TEST_F(ApplicationTest, ReloadRequestWaitsForPendingEdits) {
  StartApp(Options(true));
  ASSERT_TRUE(Eventually([&] { return TrayPicture() == ui::kTrayPictureConnected; }));
  ASSERT_TRUE(Eventually([&] { return !Window().Session().Busy(); }));
  keyboard_->ResetStats();
  app_->Session().RequestReload();
  EXPECT_FALSE(Window().Session().ReloadPending());
  ASSERT_TRUE(Eventually([&] { return !Window().Session().Busy(); }));
  EXPECT_GT(keyboard_->Stats().framesReceived, 0u);

  EditKey();
  keyboard_->ResetStats();
  app_->Session().RequestReload();
  EXPECT_TRUE(Window().Session().ReloadPending());
  EXPECT_EQ(keyboard_->Stats().framesReceived, 0u);
  EXPECT_EQ(KeyA(), 0x30u);

  ASSERT_TRUE(Window().Session().Apply());
  ASSERT_TRUE(Eventually([&] { return !Window().Session().Busy(); }));
  EXPECT_FALSE(Window().Session().ReloadPending());
  EXPECT_EQ(KeyA(), 0x30u);  // read back from the keyboard, which now holds the edit
}

// The window commands that reach the shell, the About dialog and the window itself; the 50 ms
// preview timer runs only while the window is shown.
TEST_F(ApplicationTest, WindowCommands) {
  StartApp(Options());
  ASSERT_TRUE(Eventually([&] { return Window().isVisible(); }));
  EXPECT_TRUE(Window().PreviewTimerActive());
  for (const int id : {ui::kIdHelp, ui::kIdLink, ui::kIdWebSite, ui::kIdWebSocial1,
                       ui::kIdWebSocial2, ui::kIdSystemAbout, ui::kMenuAbout})
    testing::PressCommand(Window(), id);
  ASSERT_EQ(shell_.opened.size(), 1u);
  EXPECT_EQ(shell_.opened[0].filename(), "index.html");
  EXPECT_EQ(shell_.opened[0].parent_path().filename(), "Help");
  // The help key does what the Help button does: once per press, wherever the focus is.
  PressKey(&Window(), Qt::Key_F1);
  PressKey(Window().CommandButton(ui::kIdOk), Qt::Key_F1);
  ASSERT_EQ(shell_.opened.size(), 3u);
  EXPECT_EQ(shell_.opened[2], shell_.opened[0]);
  EXPECT_EQ(shell_.addresses, QStringList({Window().LinkAddress(), ui::kWebSiteAddress,
                                           ui::kWebSocial1Address, ui::kWebSocial2Address}));
  EXPECT_EQ(Window().LinkAddress(), QStringLiteral("https://vardex-tolmar.example.org/"));
  EXPECT_TRUE(Window().About().IsOpen());
  EXPECT_EQ(QApplication::topLevelWidgets().count(Window().About().Window()), 1);

  testing::PressCommand(Window(), ui::kIdCancel);
  EXPECT_FALSE(Window().isVisible());
  EXPECT_FALSE(Window().PreviewTimerActive());
  testing::PressCommand(Window(), ui::kMenuOpen);
  EXPECT_TRUE(Window().isVisible());
  EXPECT_FALSE(Window().windowFlags().testFlag(Qt::Tool));  // an ordinary window once opened
  EXPECT_TRUE(Window().PreviewTimerActive());
  testing::PressCommand(Window(), ui::kIdOk);  // Apply (nothing pending), then hidden
  EXPECT_TRUE(Eventually([&] { return !Window().isVisible(); }));
}

// A profile button with pending edits asks first; Yes applies them, then switches, in one job.
TEST_F(ApplicationTest, ProfileSwitchAppliesPendingEditsOnYes) {
  StartApp(Options(true));
  ASSERT_TRUE(Eventually([&] { return TrayPicture() == ui::kTrayPictureConnected; }));
  EditKey();
  boxes_.answers = {true};
  testing::PressCommand(Window(), ui::kIdProfile2);
  EXPECT_EQ(boxes_.questions.size(), 1);
  ASSERT_TRUE(Eventually([&] { return !Window().Session().Busy(); }));
  EXPECT_FALSE(Window().ApplyEnabled());
  EXPECT_EQ(app_->Session().Active().Get(), 1);
  EXPECT_TRUE(Window().CommandButton(ui::kIdProfile2)->IsSelectedLook());
  EXPECT_FALSE(Window().CommandButton(ui::kIdProfile1)->IsSelectedLook());
  EXPECT_EQ(hostmodel::ReadRecord(app_->Model(), 0, 0x1E)->value, 0x30u);
}

// The exit sequence: tray icon removed, instance released, every device thread ended.
TEST_F(ApplicationTest, ExitEndsEveryThread) {
  // Threads of ours: unnamed ones, which carry the program's name (Qt and GLib name theirs).
  const auto threads = [] {
    const auto nameOf = [](const std::filesystem::path& task) {
      std::ifstream comm(task / "comm");
      std::string name;
      std::getline(comm, name);
      return name;
    };
    const std::string program = nameOf("/proc/self");
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
      count += nameOf(task.path()) == program ? 1 : 0;
    return count;
  };
  const auto before = threads();
  bool released = false;
  ApplicationOptions options = Options();
  options.releaseInstance = [&] { released = true; };
  StartApp(std::move(options));
  ASSERT_TRUE(Eventually([&] { return Window().isVisible(); }));
  keyboard_->SendConsumerUsage(0x1811);  // a short-lived tray thread too
  Pump(50ms);
  testing::PressCommand(Window(), ui::kIdClose);
  EXPECT_TRUE(app_->IsFinished());
  EXPECT_TRUE(released);
  EXPECT_FALSE(tray_.shown);
  EXPECT_FALSE(Window().isVisible());
  EXPECT_EQ(threads(), before);
}

}  // namespace
}  // namespace vardex::app
