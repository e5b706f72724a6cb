// The update dialog in the tray utility, against the simulated keyboard: the updater choice that
// outlives the dialog, the three checks of Update in their order, the hand-off to a real updater
// program, and the backup.
#include "ui/update/update_dialog.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include "kbsim/sim_frame.h"
#include "persistence/profile_file.h"
#include "skin/qt/picture_button.h"
#include "tray_utility_harness.h"
#include "ui/main/control_ids.h"

namespace vardex::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Eventually;

// Runs the utility with its Package folder inside the temporary home, so updater scripts, backups
// and the record of a run all stay there.
class UpdateDialogTest : public testing::TrayUtilityHarness {
 protected:
  UpdateDialogTest() { fs::create_directories(package_); }
  // Choosing an updater moves the whole process into the Package folder. The start folder is
  // restored here, before the base class lets go of the temporary home and before another test
  // runs.
  ~UpdateDialogTest() override { QDir::setCurrent(QString::fromStdString(startFolder_.string())); }

  void StartInPackage() {
    app::ApplicationOptions options = Options();
    options.install.packageFolder = package_;
    Start(std::move(options));
  }
  UpdateDialog& Dialog() { return app_->Update(); }
  // Opens the dialog as a user does: the tray menu's update item.
  void OpenFromTrayMenu() {
    QMenu& menu = Window().Tray().Menu();
    // The menu is not popped up here, so its signal is sent by hand; whatever the menu does on
    // opening has then run before the items are read.
    emit menu.aboutToShow();
    const QList<QAction*> items = menu.actions();
    // Searches by the command id in the action's data, because the text depends on the language.
    const auto update = std::find_if(items.begin(), items.end(),
                                     [](QAction* a) { return a->data().toInt() == kIdUpdate; });
    ASSERT_NE(update, items.end());
    EXPECT_EQ((*update)->text(), Window().Text("MENU_4"));
    EXPECT_EQ(items.back()->data().toInt(), kMenuExit);  // Exit stays last
    (*update)->trigger();
    ASSERT_TRUE(Dialog().isVisible());
  }
  // A click on one of the dialog's buttons.
  void Press(UpdateButton button) {
    skin::PictureButton* pressed = Dialog().Button(button);
    ASSERT_NE(pressed, nullptr);
    QTest::mouseClick(pressed, Qt::LeftButton);
  }
  void ChooseUpdater(const fs::path& updater) {
    // The answer must be in place before the click, since the file dialog is asked for while the
    // click is handled.
    files_.answers = {updater};
    Press(UpdateButton::Open);
  }
  // A shell script that records its argument count and working folder in `ran_`.
  fs::path WriteUpdater(const char* name, bool executable = true) {
    const fs::path script = package_ / name;
    // The stream is a temporary, so the script is written out and closed at the end of this
    // statement, before its permissions are set or anything runs it. A run without arguments in
    // /tmp/x/Package records "0 /tmp/x/Package".
    std::ofstream(script) << "#!/bin/sh\necho \"$# $(pwd)\" > '" << ran_.string() << "'\n";
    fs::permissions(
        script, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    return script;
  }
  bool BootloaderFrameSent() {
    const auto frames = keyboard_->LastFrames();
    return std::any_of(frames.begin(), frames.end(),
                       [](const kbsim::Frame& f) { return kbsim::IsBootloaderFrame(f); });
  }
  // A list of one, so comparing it with the recorded messages also proves that no second box
  // appeared.
  QStringList Said(const char* key) { return {Window().Text(key)}; }

  // Read while the fixture is being built, before a test can change the working folder.
  fs::path startFolder_ = fs::current_path();
  fs::path package_ = home_ / "Package";
  fs::path ran_ = home_ / "ran";
};

// The chosen path outlives the dialog (Escape closes it like its close box) until cancel-update
// clears it; a cancelled choice clears it as well. Open works in the Package folder.
TEST_F(UpdateDialogTest, ChosenPathOutlivesTheDialogUntilCancelled) {
  StartInPackage();
  OpenFromTrayMenu();
  const fs::path updater = WriteUpdater("updater");
  ChooseUpdater(updater);
  ASSERT_EQ(files_.asked.size(), 1u);
  EXPECT_FALSE(files_.asked[0].save);
  EXPECT_EQ(files_.asked[0].request.initialFolder, package_);
  EXPECT_EQ(fs::current_path(), package_);
  EXPECT_EQ(Dialog().UpdaterPath(), updater);
  EXPECT_EQ(Dialog().PathText().text().toStdString(), updater.string());

  // Closing by reject keeps the choice, unlike the Cancel button below, which closes the dialog
  // and clears the path.
  Dialog().reject();
  EXPECT_FALSE(Dialog().isVisible());
  OpenFromTrayMenu();
  EXPECT_EQ(Dialog().UpdaterPath(), updater);
  EXPECT_EQ(Dialog().PathText().text().toStdString(), updater.string());

  Press(UpdateButton::Cancel);
  EXPECT_FALSE(Dialog().isVisible());
  EXPECT_TRUE(Dialog().UpdaterPath().empty());
  OpenFromTrayMenu();
  EXPECT_TRUE(Dialog().PathText().text().isEmpty());

  // Chosen again first, so that the cancelled file dialog has a path to clear.
  ChooseUpdater(updater);
  files_.answers = {std::nullopt};
  Press(UpdateButton::Open);
  EXPECT_TRUE(Dialog().UpdaterPath().empty());
  EXPECT_FALSE(BootloaderFrameSent());
  EXPECT_TRUE(boxes_.messages.isEmpty());
}

// Update refuses what is no program before the keyboard is told anything.
TEST_F(UpdateDialogTest, NoProgramToStartSendsNothing) {
  StartInPackage();
  OpenFromTrayMenu();
  struct Case {
    const char* what;
    fs::path updater;  // empty: none chosen
    const char* message;
    bool pathKept;
  };
  const fs::path deleted = WriteUpdater("deleted");
  const fs::path plain = WriteUpdater("plain", false);
  // The case without a choice must come first: the path survives a missing file, so after the
  // second case the dialog would no longer be empty. A file that cannot be started is the one
  // refusal here that clears the path.
  const Case cases[] = {{"none chosen", {}, kUpdateNoFile, true},
                        {"deleted since", deleted, kUpdateNoFile, true},
                        {"not executable", plain, kUpdateCannotStart, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.messages.clear();
    if (!c.updater.empty()) ChooseUpdater(c.updater);
    fs::remove(deleted);
    Press(UpdateButton::Start);
    // Waits for the session's jobs, so that a frame sent by a queued job would be seen by the
    // check after the loop.
    ASSERT_TRUE(testing::WaitForJobs(Window().Session()));
    EXPECT_EQ(boxes_.messages, Said(c.message));
    // For the deleted file this expects a path (pathKept is true and one was chosen); for the
    // plain file and for no choice it expects none.
    EXPECT_EQ(Dialog().UpdaterPath().empty(), !c.pathKept || c.updater.empty());
    EXPECT_TRUE(Dialog().isVisible());
  }
  EXPECT_FALSE(BootloaderFrameSent());
  EXPECT_TRUE(keyboard_->Present());
  EXPECT_FALSE(fs::exists(ran_));
}

TEST_F(UpdateDialogTest, WithoutKeyboardTheBootLoaderMessageAndNoUpdater) {
  StartInPackage();
  ASSERT_TRUE(Unplug());
  OpenFromTrayMenu();
  const fs::path updater = WriteUpdater("updater");
  ChooseUpdater(updater);
  Press(UpdateButton::Start);
  ASSERT_TRUE(testing::WaitForJobs(Window().Session()));
  // The updater itself could be started, so the refusal comes from the absent keyboard alone. The
  // path is kept, and the user can plug in and press again.
  EXPECT_EQ(boxes_.messages, Said(kUpdateNoBootloader));
  EXPECT_TRUE(Dialog().isVisible());
  EXPECT_EQ(Dialog().UpdaterPath(), updater);
  // A started script would write its record a little later, so the test gives it 300 ms; running
  // out of time is the passing result.
  EXPECT_FALSE(Eventually([&] { return fs::exists(ran_); }, 300ms));
}

// The hand-off: the boot-loader frame, the updater started with no arguments in the Package
// folder, the dialog closed; the keyboard leaves the bus for its boot loader and comes back.
TEST_F(UpdateDialogTest, HandsTheKeyboardToARealUpdater) {
  keyboard_->SetBootloaderDelayMs(300);
  StartInPackage();
  OpenFromTrayMenu();
  ChooseUpdater(WriteUpdater("updater"));
  // A count is compared rather than presence, because the keyboard comes back by itself and a
  // short absence could be missed.
  const uint64_t unplugs = keyboard_->Stats().unplugs;

  Press(UpdateButton::Start);

  ASSERT_TRUE(testing::WaitForJobs(Window().Session()));
  EXPECT_FALSE(Dialog().isVisible());
  // A successful hand-off clears the chosen path, where the refusal without a keyboard keeps it.
  EXPECT_TRUE(Dialog().UpdaterPath().empty());
  EXPECT_TRUE(boxes_.messages.isEmpty());
  EXPECT_TRUE(BootloaderFrameSent());
  // The shell creates the file before echo fills it, so existence alone could let the test read an
  // empty line.
  ASSERT_TRUE(Eventually([&] { return fs::exists(ran_) && fs::file_size(ran_) > 0; }));
  std::string line;
  std::getline(std::ifstream(ran_), line);
  EXPECT_EQ(line, "0 " + package_.string());
  // Must be waited for before the connection: until the keyboard has left, Connected could still
  // be true from before the update.
  EXPECT_TRUE(Eventually([&] { return keyboard_->Stats().unplugs > unplugs; }));
  EXPECT_TRUE(Eventually([&] { return Connected(); }));
}

TEST_F(UpdateDialogTest, BackupSaysWhetherTheFileWasWritten) {
  StartInPackage();
  OpenFromTrayMenu();
  struct Case {
    std::optional<fs::path> answer;
    QStringList said;
  };
  const fs::path good = home_ / "backup.zpr";
  // The second answer lies in a folder that does not exist, so the write fails and is reported.
  // The third is a cancelled file dialog, which says nothing at all.
  const Case cases[] = {{good, Said(kBackupWritten)},
                        {home_ / "missing" / "backup.zpr", Said(kBackupFailed)},
                        {std::nullopt, {}}};
  for (const Case& c : cases) {
    boxes_.messages.clear();
    files_.answers = {c.answer};
    Press(UpdateButton::Backup);
    EXPECT_EQ(boxes_.messages, c.said);
  }
  EXPECT_EQ(persistence::ValidateProfileFile(good), persistence::kProfileValid);
  // The request behind the first backup; it must ask for a save, with the suffix and the overwrite
  // question set.
  const auto& request = files_.asked.front();
  EXPECT_TRUE(request.save);
  EXPECT_EQ(request.request.initialName, QStringLiteral("*.zpr"));
  EXPECT_EQ(request.request.defaultSuffix, QStringLiteral("zpr"));
  EXPECT_TRUE(request.request.confirmOverwrite);
  EXPECT_TRUE(Dialog().isVisible());
}

// Every button of the dialog does its command when clicked: one left unconnected fails here.
TEST_F(UpdateDialogTest, EveryButtonDoesItsCommand) {
  StartInPackage();
  const fs::path updater = WriteUpdater("updater");
  const fs::path backup = home_ / "backup.zpr";
  struct Case {
    const char* what;
    UpdateButton button;
    std::function<void()> prepare;
    std::function<bool()> effect;
  };
  // Each prepare runs with the dialog already open, because ChooseUpdater clicks in it. Start is
  // given a file that does not exist, so its command shows as a message and no update begins.
  // Cancel gets a chosen path first, so that clearing it can be seen.
  const Case cases[] = {
      {"open", UpdateButton::Open, [&] { files_.answers = {updater}; },
       [&] { return Dialog().UpdaterPath() == updater && Dialog().isVisible(); }},
      {"start", UpdateButton::Start, [&] { ChooseUpdater(home_ / "gone"); },
       [&] { return boxes_.messages == Said(kUpdateNoFile); }},
      {"backup", UpdateButton::Backup, [&] { files_.answers = {backup}; },
       [&] { return boxes_.messages == Said(kBackupWritten) && fs::exists(backup); }},
      {"cancel", UpdateButton::Cancel, [&] { ChooseUpdater(updater); },
       [&] { return !Dialog().isVisible() && Dialog().UpdaterPath().empty(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.messages.clear();
    OpenFromTrayMenu();
    c.prepare();
    Press(c.button);
    ASSERT_TRUE(testing::WaitForJobs(Window().Session()));
    EXPECT_TRUE(c.effect());
    // Start and the backup leave the dialog open; it is closed so that each round opens it anew
    // from the tray menu.
    if (Dialog().isVisible()) Dialog().reject();
  }
  EXPECT_FALSE(BootloaderFrameSent());
  EXPECT_EQ(files_.unscripted, 0);
}

}  // namespace
}  // namespace vardex::ui
