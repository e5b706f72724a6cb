// The profile, default, report-rate and backup buttons of the main window in the tray utility,
// against the simulated keyboard: the bytes that land in its storage, the frames it logged, the
// questions and messages, and the files written.
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "device/command_protocol.h"
#include "hostmodel/host_model.h"
#include "keys/language_texts.h"
#include "persistence/app_settings.h"
#include "persistence/profile_file.h"
#include "session/profile_device.h"
#include "skin/qt/picture_button.h"
#include "tray_utility_harness.h"
#include "ui/main/control_ids.h"
#include "ui/main/key_table.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/language_menu.h"
#include "ui/main/lighting_panel.h"
#include "ui/profiles/profile_list_dialog.h"

namespace vardex::ui {
namespace {

namespace fs = std::filesystem;
using testing::Eventually;

constexpr int kRowA = 0x1E;  // the key "A": key id and assignment row
const hostmodel::KeyAssignment kRemapped{2, 0, 0x30, 0, 0};

class ProfileButtonsTest : public testing::TrayUtilityHarness {
 protected:
  std::vector<kbsim::Frame> Frames() const { return keyboard_->LastFrames(); }
  std::vector<uint8_t> Commands() const {
    std::vector<uint8_t> sent;
    for (const auto& frame : Frames()) sent.push_back(frame[kbsim::kFrameCommand]);
    return sent;
  }
  int Count(uint8_t command) const {
    const auto sent = Commands();
    return static_cast<int>(std::count(sent.begin(), sent.end(), command));
  }
  std::vector<uint8_t> Area(kbsim::SimArea which) const {
    const kbsim::SimStorage storage = keyboard_->Storage();  // a copy: keep it alive
    const auto bytes = storage.Area(which);
    return {bytes.begin(), bytes.end()};
  }
  // The keyboard's key record of a profile, read back as a backup reads it.
  hostmodel::KeyAssignment OnKeyboard(int profile, int row) {
    const keys::EchoLanguageTexts texts;
    const auto read = session::ReadProfileFromDevice(app_->Link(), app_->Session().Active(), texts);
    EXPECT_TRUE(read);
    return read ? read->table.Record(profile, row) : hostmodel::KeyAssignment{};
  }
  hostmodel::KeyAssignment InModel(int profile, int row) {
    return *hostmodel::ReadRecord(app_->Model(), profile, row);
  }
  // A pending edit: key A of profile 0 types "B".
  void EditKeyA() {
    ASSERT_TRUE(hostmodel::WriteRecord(app_->Model(), 0, kRowA, kRemapped));
    Window().Session().SetChangesPending(true);
  }
  std::vector<int> LitProfileButtons() {
    std::vector<int> lit;
    for (int id : {kIdProfile1, kIdProfile2, kIdProfile3})
      if (Window().CommandButton(id)->IsSelectedLook()) lit.push_back(id);
    return lit;
  }
  static int KeyA() {
    const auto it = std::find_if(kViewKeys.begin(), kViewKeys.end(),
                                 [](const ViewKey& key) { return key.keyId == kRowA; });
    return it->controlId;
  }
  void ToggleLookOnKeyA() {
    Window().KeyView().SetToggleLooks(KeyA(), QPixmap(), QPixmap(), true, true);
  }
  skin::Look LookOfKeyA() { return Window().KeyView().PartLook(KeyA()); }
  persistence::AppSettings Settings() { return persistence::AppSettings(Options().settings); }
  fs::path Cache() const { return persistence::ProfileCachePath(UserData()); }
  static QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }
  QString Text(const char* key) { return Window().Text(key); }
  void WaitForTransfer() {
    ASSERT_TRUE(Eventually([&] { return !Window().Session().Busy(); }));
  }
};

// Steps 1 to 4 run for the active profile's button too: lighting read back, switch turned off;
// but no profile is written and the key buttons keep their looks.
TEST_F(ProfileButtonsTest, TheActiveProfileButtonReloadsTheLightingButWritesNoProfile) {
  Start();
  ASSERT_TRUE(Window().Lighting().Model().TurnLightingSwitchOn());
  ASSERT_TRUE(testing::WaitForJobs(Window().Session()));
  ToggleLookOnKeyA();
  keyboard_->ResetStats();

  testing::PressCommand(Window(), kIdProfile1);
  EXPECT_EQ(Count(device::kCmdReadDeviceBlock), 1);
  EXPECT_EQ(Count(device::kCmdReadParams), 3);
  EXPECT_EQ(Count(device::kCmdWriteDeviceBlock), 0);
  EXPECT_FALSE(Window().Lighting().Model().LightingSwitchOn());
  EXPECT_FALSE(Settings().ReadLightingSwitch());
  EXPECT_EQ(LitProfileButtons(), std::vector<int>{kIdProfile1});
  EXPECT_EQ(LookOfKeyA(), skin::Look::ToggleOn);
  EXPECT_TRUE(boxes_.questions.isEmpty());

  // With no active profile cached the keyboard is asked, and still nothing is written.
  app_->Session().Active().Forget();
  keyboard_->ResetStats();
  testing::PressCommand(Window(), kIdProfile1);
  EXPECT_EQ(Count(device::kCmdWriteDeviceBlock), 0);
  EXPECT_EQ(app_->Session().Active().Get(), 0);
}

// With the key editor open the switch is refused: the old button stays lit and the keyboard on
// its profile, but the panel (the current profile index) follows the button.
TEST_F(ProfileButtonsTest, ASwitchRefusedForTheOpenEditorStillShowsTheProfilesLighting) {
  Start();
  app_->Session().EditorOpened();
  keyboard_->ResetStats();

  testing::PressCommand(Window(), kIdProfile2);
  EXPECT_EQ(boxes_.messages, QStringList{Text("PROFILE_SEELCT_PROMPT2")});
  EXPECT_EQ(LitProfileButtons(), std::vector<int>{kIdProfile1});
  EXPECT_EQ(app_->Link().currentProfileIndex.load(), 1);
  EXPECT_EQ(Count(device::kCmdReadParams), 3);
  EXPECT_EQ(Count(device::kCmdWriteDeviceBlock), 0);
  EXPECT_EQ(keyboard_->Storage().ActiveProfile(), 0);
  app_->Session().EditorClosed();
}

// A switch made in the profile list lights the button of the keyboard's new profile too.
TEST_F(ProfileButtonsTest, ASwitchInTheProfileListRelightsTheProfileButtons) {
  Start();
  ASSERT_EQ(LitProfileButtons(), std::vector<int>{kIdProfile1});
  testing::PressCommand(Window(), kIdProfileManager);
  ProfileListDialog& list = app_->ProfileList();
  list.List().item(2, kColumnActive)->setCheckState(Qt::Checked);
  QTest::mouseClick(list.Button(ProfileListButton::Apply), Qt::LeftButton);
  ASSERT_TRUE(testing::WaitForJobs(app_->Session()));
  EXPECT_EQ(keyboard_->Storage().ActiveProfile(), 2);
  EXPECT_EQ(LitProfileButtons(), std::vector<int>{kIdProfile3});
  list.reject();
}

// Pending changes answered Yes: Apply writes them first, then the keyboard switches, the new
// button is lit alone and the key buttons leave their per-key colour looks.
TEST_F(ProfileButtonsTest, PendingChangesAnsweredYesAreAppliedBeforeTheSwitch) {
  Start();
  EditKeyA();
  ToggleLookOnKeyA();
  boxes_.answers = {true};
  keyboard_->ResetStats();

  testing::PressCommand(Window(), kIdProfile2);
  EXPECT_EQ(boxes_.questions, QStringList{Text("PROFILE_SELECT_PROMPT")});
  const auto sent = Commands();
  const auto keyMap = std::find(sent.begin(), sent.end(), device::kCmdWriteKeyMap);
  const auto select = std::find(sent.begin(), sent.end(), device::kCmdWriteDeviceBlock);
  ASSERT_NE(keyMap, sent.end());
  ASSERT_NE(select, sent.end());
  EXPECT_LT(keyMap, select);
  EXPECT_EQ(keyboard_->Storage().ActiveProfile(), 1);
  EXPECT_EQ(OnKeyboard(0, kRowA).value, kRemapped.value);
  EXPECT_FALSE(Window().ApplyEnabled());
  EXPECT_EQ(LitProfileButtons(), std::vector<int>{kIdProfile2});
  EXPECT_NE(LookOfKeyA(), skin::Look::ToggleOn);
}

// Each rate button lights alone and writes its code, one byte at 42 x profile + 15, in one
// bracket of its own.
TEST_F(ProfileButtonsTest, ARateButtonWritesItsCodeIntoTheCurrentProfilesRecord) {
  struct Case {
    int profileButton, rateButton;
    uint8_t code;
    uint16_t offset;
  };
  const Case cases[] = {{kIdProfile3, kIdReport4, 3, 99},
                        {kIdProfile2, kIdReport2, 1, 57},
                        {kIdProfile1, kIdReport3, 2, 15}};
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    testing::PressCommand(Window(), c.profileButton);
    keyboard_->ResetStats();
    testing::PressCommand(Window(), c.rateButton);
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0][kbsim::kFrameCommand], device::kCmdBeginConfig);
    EXPECT_EQ(frames[1][kbsim::kFrameCommand], device::kCmdWriteParams);
    EXPECT_EQ(frames[1][kbsim::kFrameLength], 1);
    EXPECT_EQ(frames[1][kbsim::kFrameOffset] | frames[1][kbsim::kFrameOffset + 1] << 8, c.offset);
    EXPECT_EQ(frames[1][kbsim::kFramePayload], c.code);
    EXPECT_EQ(frames[2][kbsim::kFrameCommand], device::kCmdEndConfig);
    EXPECT_EQ(Area(kbsim::SimArea::Params)[c.offset], c.code);
    for (int id : {kIdReport1, kIdReport2, kIdReport3, kIdReport4})
      EXPECT_EQ(Window().CommandButton(id)->IsSelectedLook(), id == c.rateButton) << id;
  }
}

// No leaves the keyboard and the pending edit alone; Yes (lighting switch off) resets the keys
// on the keyboard and leaves the lighting records untouched.
TEST_F(ProfileButtonsTest, DefaultAnsweredNoChangesNothingAndYesResetsTheKeys) {
  Start();
  EditKeyA();
  ASSERT_TRUE(Window().Session().Apply());
  WaitForTransfer();
  ASSERT_EQ(OnKeyboard(0, kRowA).value, kRemapped.value);
  const auto params = Area(kbsim::SimArea::Params);
  const auto keyMaps = Area(kbsim::SimArea::KeyMaps);
  keyboard_->ResetStats();

  boxes_.answers = {false};
  testing::PressCommand(Window(), kIdDefault);
  EXPECT_EQ(boxes_.questions, QStringList{Text("MAIN_PROMPT_DEFAULT")});
  EXPECT_TRUE(Frames().empty());
  EXPECT_EQ(Area(kbsim::SimArea::KeyMaps), keyMaps);
  EXPECT_EQ(InModel(0, kRowA).value, kRemapped.value);

  boxes_.answers = {true};
  testing::PressCommand(Window(), kIdDefault);
  EXPECT_EQ(InModel(0, kRowA).kind, 0);
  EXPECT_EQ(OnKeyboard(0, kRowA).kind, 0);
  EXPECT_EQ(Area(kbsim::SimArea::Params), params);
  EXPECT_FALSE(Window().ApplyEnabled());
}

// While Apply writes on the worker, none of these buttons does anything: no question, no dialog,
// no frame of their own.
TEST_F(ProfileButtonsTest, NoneOfTheButtonsRunsWhileApplyWrites) {
  Start();
  EditKeyA();
  keyboard_->SetLatencyMs(20);
  keyboard_->ResetStats();
  ASSERT_TRUE(Window().Session().Apply());
  for (int id : {kIdProfile2, kIdDefault, kIdReport4, kIdBackupMenu, kMenuBackup, kMenuRestore})
    testing::PressCommand(Window(), id, testing::AfterPress::ReturnAtOnce);
  EXPECT_TRUE(Window().Session().Busy());
  WaitForTransfer();
  EXPECT_TRUE(boxes_.questions.isEmpty());
  EXPECT_TRUE(files_.asked.empty());
  EXPECT_EQ(Count(device::kCmdWriteParams), 0);
  EXPECT_EQ(Count(device::kCmdWriteDeviceBlock), 0);
  EXPECT_EQ(keyboard_->Storage().ActiveProfile(), 0);
}

// The menu names its items anew each time it opens, and the chosen item runs as a command.
TEST_F(ProfileButtonsTest, TheBackupMenuIsRelabelledWhenShownAndRunsTheChosenItem) {
  Start();
  QMenu& menu = Window().BackupMenu();
  // Restore, backup, then (after a separator) the firmware update, About and the Language
  // submenu, then the application profiles' switch and dialog behind another separator.
  ASSERT_EQ(menu.actions().size(), 9);
  EXPECT_EQ(menu.actions()[0]->data().toInt(), kMenuRestore);
  EXPECT_EQ(menu.actions()[1]->data().toInt(), kMenuBackup);
  EXPECT_TRUE(menu.actions()[2]->isSeparator());
  EXPECT_EQ(menu.actions()[3]->data().toInt(), kIdUpdate);
  EXPECT_EQ(menu.actions()[4]->data().toInt(), kMenuAbout);
  EXPECT_EQ(menu.actions()[5]->menu(), &Window().Languages().Menu());
  EXPECT_TRUE(menu.actions()[6]->isSeparator());
  for (QAction* action : menu.actions()) {
    if (!action->isSeparator()) action->setText(QStringLiteral("stale"));
  }

  QStringList shown;
  int tries = 0;
  QTimer chooser;
  chooser.setInterval(10);
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    if (!menu.isVisible()) {
      if (++tries > 500) chooser.stop();  // never shown: the test fails below, it does not hang
      return;
    }
    chooser.stop();
    for (QAction* action : menu.actions())
      if (!action->isSeparator()) shown << action->text();
    menu.setActiveAction(menu.actions()[1]);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&menu, &enter);
  });
  chooser.start();
  files_.answers = {std::nullopt};  // the backup's save dialog, cancelled
  testing::PressCommand(Window(), kIdBackupMenu);

  EXPECT_EQ(shown, (QStringList{Text("MENU_1"), Text("MENU_2"), Text("MENU_4"), Text("MENU_3"),
                                Window().Languages().Menu().title(), Text("APP_PROFILES_SWITCH"),
                                Text("APP_PROFILES_MENU")}));
  ASSERT_EQ(files_.asked.size(), 1u);
  EXPECT_TRUE(files_.asked[0].save);
}

// A backup holds the host model with its pending edits; restoring it into a changed model puts
// back the model, the profile cache and all three profiles of the keyboard, and nothing is left
// pending.
TEST_F(ProfileButtonsTest, ABackupRestoredPutsBackTheModelTheCacheAndTheKeyboard) {
  Start();
  const fs::path backup = home_ / "mine.zpr";
  EditKeyA();
  ASSERT_TRUE(hostmodel::WriteRecord(app_->Model(), 2, kRowA, kRemapped));
  files_.answers = {backup};
  testing::PressCommand(Window(), kMenuBackup);
  ASSERT_EQ(files_.asked.size(), 1u);
  const auto& save = files_.asked[0].request;
  EXPECT_TRUE(files_.asked[0].save);
  EXPECT_EQ(save.initialName, QStringLiteral("*.zpr"));
  EXPECT_EQ(save.defaultSuffix, QStringLiteral("zpr"));
  EXPECT_TRUE(save.confirmOverwrite);
  EXPECT_EQ(save.nameFilters,
            (QStringList{Window().Text("FILTER_PROFILE_FILES") + QStringLiteral(" (*.zpr)"),
                         Window().Text("FILTER_ALL_FILES") + QStringLiteral(" (*)")}));
  ASSERT_EQ(persistence::ValidateProfileFile(backup), persistence::kProfileValid);
  EXPECT_TRUE(boxes_.messages.isEmpty());

  persistence::ResetHostModel(app_->Model());
  Window().Session().SetChangesPending(true);
  files_.answers = {backup};
  testing::PressCommand(Window(), kMenuRestore);
  EXPECT_FALSE(files_.asked[1].save);
  EXPECT_EQ(files_.asked[1].request.initialName, QStringLiteral("*.zpr"));
  WaitForTransfer();
  EXPECT_TRUE(boxes_.messages.isEmpty());
  EXPECT_EQ(InModel(2, kRowA).value, kRemapped.value);
  EXPECT_EQ(OnKeyboard(0, kRowA).value, kRemapped.value);
  EXPECT_EQ(OnKeyboard(2, kRowA).value, kRemapped.value);
  EXPECT_EQ(persistence::ReadProfileBytes(Cache()), persistence::ReadProfileBytes(backup));
  EXPECT_FALSE(Window().ApplyEnabled());
  EXPECT_TRUE(Window().KeyView().PartLit(KeyA()));  // the key view shows the restored assignment
}

// Whatever keeps a file from restoring, the message comes and the model, its pending edit, the
// cache and the keyboard stay as they were. A header that fails a check is named first.
TEST_F(ProfileButtonsTest, AFileThatIsNoProfileIsRefusedAndChangesNothing) {
  Start();
  std::vector<uint8_t> valid;
  {
    const fs::path made = home_ / "made.zpr";
    ASSERT_EQ(persistence::CreateProfileFile(made), 1);
    valid = *persistence::ReadProfileBytes(made);
  }
  auto sealed = [](std::vector<uint8_t> bytes) {  // the header checksum made right again
    uint8_t sum = 0;
    for (int i = 0; i < 31; ++i) sum = static_cast<uint8_t>(sum + bytes[static_cast<size_t>(i)]);
    bytes[31] = sum;
    return bytes;
  };
  std::vector<uint8_t> badHeader = valid;
  badHeader[5] = 1;
  std::vector<uint8_t> shortOfMacros = valid;  // says two macros, holds none: loads short
  shortOfMacros[14] = 2;
  const uint32_t total = 32832 + 2 * 32512;
  for (int i = 0; i < 4; ++i) shortOfMacros[static_cast<size_t>(8 + i)] = (total >> (8 * i)) & 0xFF;
  shortOfMacros = sealed(shortOfMacros);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool namedFirst;
  };
  const Case cases[] = {{"notes.txt", {'h', 'e', 'l', 'l', 'o'}, false},
                        {"header.zpr", badHeader, true},
                        {"short.zpr", shortOfMacros, false}};

  EditKeyA();
  const auto cache = persistence::ReadProfileBytes(Cache());
  keyboard_->ResetStats();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = home_ / c.name;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()),
               static_cast<std::streamsize>(c.bytes.size()));
    boxes_.messages.clear();
    files_.answers = {file};
    testing::PressCommand(Window(), kMenuRestore);
    WaitForTransfer();
    ASSERT_EQ(boxes_.messages.size(), c.namedFirst ? 2 : 1);
    if (c.namedFirst) {
      EXPECT_TRUE(boxes_.messages[0].contains(Q(file)));
    }
    EXPECT_EQ(boxes_.messages.back(), Text("MAIN_PROMPT_INPORT"));
    EXPECT_EQ(InModel(0, kRowA).value, kRemapped.value);
    EXPECT_TRUE(Window().ApplyEnabled());
    EXPECT_EQ(persistence::ReadProfileBytes(Cache()), cache);
    EXPECT_EQ(Count(device::kCmdWriteKeyMap) + Count(device::kCmdWriteMacroArea), 0);
  }
}

// A keyboard that leaves in the middle of a restore: the user is told, the file itself is
// untouched, and the restored model stays pending so that Apply can send it again.
TEST_F(ProfileButtonsTest, AKeyboardLostDuringARestoreIsReportedAndTheRestoreStaysPending) {
  Start();
  const fs::path backup = home_ / "mine.zpr";
  EditKeyA();
  files_.answers = {backup};
  testing::PressCommand(Window(), kMenuBackup);
  const auto saved = persistence::ReadProfileBytes(backup);
  ASSERT_TRUE(saved);
  persistence::ResetHostModel(app_->Model());
  Window().Session().SetChangesPending(false);

  keyboard_->UnplugAfterFrames(3);
  files_.answers = {backup};
  testing::PressCommand(Window(), kMenuRestore);
  WaitForTransfer();
  EXPECT_EQ(boxes_.messages, QStringList{Text("MAIN_PROMPT_RESTORE_NOT_WRITTEN")});
  EXPECT_EQ(persistence::ReadProfileBytes(backup), saved);
  EXPECT_EQ(InModel(0, kRowA).value, kRemapped.value);
  EXPECT_TRUE(Window().ApplyEnabled());
  EXPECT_TRUE(app_->Model().macroNumberingChanged);  // the next Apply writes every profile
}

// A backup that cannot be written is reported; the user must not believe it made.
TEST_F(ProfileButtonsTest, ABackupThatCannotBeWrittenIsReported) {
  Start();
  const fs::path nowhere = home_ / "no-such-folder" / "mine.zpr";
  files_.answers = {std::nullopt, nowhere};
  testing::PressCommand(Window(), kMenuBackup);  // cancelled: nothing
  EXPECT_TRUE(boxes_.messages.isEmpty());
  testing::PressCommand(Window(), kMenuBackup);
  EXPECT_EQ(boxes_.messages, QStringList{Text("MAIN_PROMPT_BACKUP_FAILED")});
  EXPECT_FALSE(fs::exists(nowhere));
}

}  // namespace
}  // namespace vardex::ui
