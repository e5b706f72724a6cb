// The device sequences against the simulated keyboard, with the profile cache and user colour
// files in a temporary user data folder.
#include "session/sequence_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "device/command_protocol.h"
#include "device/result_codes.h"
#include "devicemodel/keyboard_writer.h"
#include "devicemodel/lighting_record.h"
#include "devicemodel/sim_connection.h"
#include "keys/key_ids.h"
#include "keys/language_texts.h"
#include "persistence/profile_file.h"
#include "persistence/user_data_folder.h"
#include "session/default_key_map_guard.h"
#include "session/headless_key_buttons.h"
#include "session/profile_device.h"
#include "session/sequence_adapters.h"
#include "support/temp_folder.h"

namespace vardex::session {
namespace {

using namespace persistence;

namespace hm = hostmodel;
namespace dm = devicemodel;

// Stands in for the main window: a test sets the flags and the answer, and the lists and counters
// record what the sequences asked of it. SetApplyEnabled writes the flag that ApplyEnabled reads,
// so apply both raises pending changes and shows them cleared.
struct ScriptedWindow final : SequenceWindow {
  bool apply = false;
  bool childOpen = false;
  bool listChanged = false;
  bool answer = false;
  std::function<void()> whileAsking;  // runs inside the question, as a modal loop would
  std::vector<std::string> asked, shown;
  std::vector<int> marked;
  int lightingRefreshes = 0, menus = 0, keyViewRefreshes = 0;

  bool ApplyEnabled() const override { return apply; }
  void SetApplyEnabled(bool enabled) override { apply = enabled; }
  bool EditorOpen() const override { return childOpen; }
  // The key is recorded before whileAsking runs, so a nested question would appear as a second
  // entry in asked.
  bool AskYesNo(std::string_view key) override {
    asked.emplace_back(key);
    if (whileAsking) whileAsking();
    return answer;
  }
  void ShowMessage(std::string_view key) override { shown.emplace_back(key); }
  void MarkProfileButton(int profile) override { marked.push_back(profile); }
  void RefreshLightingPanel() override { ++lightingRefreshes; }
  void RecomputeKeyMarks() override {}
  void ShowMainWindow() override {}
  bool ProfileListOpen() const override { return false; }
  bool ProfileListChanged() const override { return listChanged; }
  void ProfileListSelect(int) override {}
  void RunApply() override {}
  void RefreshKeyView() override { ++keyViewRefreshes; }
  void SetProfileMenu(const ProfileMenu&) override { ++menus; }
};

// Keeps the requests in order, so that a show followed by a hide can be told from the reverse.
struct CountingBusy final : BusyIndicator {
  std::vector<std::string> requests;
  void RequestShow() override { requests.push_back("show"); }
  void RequestHide() override { requests.push_back("hide"); }
};

// Wires a SequenceController to a simulated keyboard, a temporary user data folder and the
// scripted window. Declaration order matters: each object is built from members declared above it,
// with folder_ first and controller_ last, and destruction runs the other way, so the folder goes
// last. Tests change model_, window_ and context_ directly and see the effect through the
// controller.
class SequenceTest : public ::testing::Test {
 protected:
  SequenceTest()
      : paths_{folder_ / "install", folder_ / "data", folder_ / "config"},
        settings_(paths_),
        context_{model_, conn_.link, conn_.app, texts_, paths_, window_},
        cache_(context_),
        schemes_(settings_),
        writer_(conn_.link, conn_.app, messages_, model_.macroDeletedInUse),
        controller_(conn_.link, conn_.app, model_, writer_, lighting_,
                    {window_, cache_, schemes_, busy_, buttons_, texts_, context_}) {}

  // The connection sequence sends frames of its own, so the statistics are reset after it;
  // otherwise Commands() would report those too. The user data folder is prepared first because
  // the profile cache is built there on connection.
  void SetUp() override {
    ASSERT_TRUE(conn_.connected);
    EnsureUserDataFolder(paths_);
    controller_.OnConnected();
    conn_.keyboard->ResetStats();
  }
  // Takes byte 3 of each recorded frame, the command code that the tests compare with the kCmd
  // constants. Nothing here clears the record, so a second call can still include earlier frames.
  std::vector<uint8_t> Commands() const {
    std::vector<uint8_t> sent;
    for (const auto& frame : conn_.keyboard->LastFrames()) sent.push_back(frame[3]);
    return sent;
  }
  std::vector<uint8_t> Area(kbsim::SimArea which) const {
    const kbsim::SimStorage storage = conn_.keyboard->Storage();  // a copy: keep it alive
    const auto bytes = storage.Area(which);
    return {bytes.begin(), bytes.end()};
  }
  std::filesystem::path Cache() const { return ProfileCachePath(paths_.userDataFolder); }

  vardex::testing::TempFolder folder_;
  SettingsPaths paths_;
  AppSettings settings_;
  vardex::testing::SimConnection conn_;
  hm::HostModel model_;
  keys::EchoLanguageTexts texts_;
  ScriptedWindow window_;
  ProfileManagerContext context_;
  ProfileCacheSteps cache_;
  UserColourSchemes schemes_;
  CountingBusy busy_;
  HeadlessKeyButtons buttons_;
  vardex::testing::RecordingMessages messages_;
  dm::DeviceKeyboardWriter writer_;
  dm::LightingCopies lighting_;
  SequenceController controller_;
};

TEST_F(SequenceTest, ConnectionBuildsTheCacheFromTheKeyboard) {
  EXPECT_EQ(ValidateProfileFile(Cache()), kProfileValid);
  EXPECT_EQ(window_.marked, std::vector<int>{0});
  EXPECT_FALSE(window_.apply);
  EXPECT_EQ(conn_.app.Get(), 0);
  EXPECT_GE(window_.lightingRefreshes, 1);
}

TEST_F(SequenceTest, ApplyWithNothingPendingOnlyShowsTheBusyPicture) {
  EXPECT_TRUE(controller_.Apply());
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(busy_.requests, (std::vector<std::string>{"show", "hide"}));
}

TEST_F(SequenceTest, ApplySavesTheCacheAndWritesTheKeyboard) {
  // The edit and the Apply flag are set separately: WriteRecord is given only the model, and Apply
  // sends nothing to the keyboard while the flag is down.
  hm::WriteRecord(model_, 0, 0x1E, hm::KeyAssignment{2, 0, 0x30, 0, 0});
  window_.apply = true;
  const auto before = ReadProfileBytes(Cache());
  EXPECT_TRUE(controller_.Apply());
  EXPECT_FALSE(window_.apply);
  EXPECT_NE(ReadProfileBytes(Cache()), before);
  const auto sent = Commands();
  EXPECT_EQ(sent.front(), device::kCmdBeginConfig);
  EXPECT_NE(std::find(sent.begin(), sent.end(), device::kCmdWriteKeyMap), sent.end());
  // The keyboard now holds what a backup reads back.
  const auto back = ReadProfileFromDevice(conn_.link, conn_.app, texts_);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->table.Record(0, 0x1E).value, 0x30u);
}

// Without the keyboard's own default key map Apply reads it again first; when that fails too,
// nothing is saved or written and the edits stay pending.
TEST_F(SequenceTest, ApplyWithoutTheDefaultKeyMapReadsItAgainOrIsRefused) {
  hm::WriteRecord(model_, 0, 0x1E, hm::KeyAssignment{2, 0, 0x30, 0, 0});
  window_.apply = true;
  conn_.link.ForgetDefaultKeyMapRead();
  conn_.keyboard->ForceStatus(0xFE, kbsim::kEveryTime);
  const auto before = ReadProfileBytes(Cache());
  EXPECT_FALSE(controller_.Apply());
  EXPECT_TRUE(window_.apply);
  EXPECT_EQ(ReadProfileBytes(Cache()), before);
  const auto refused = Commands();
  // Only key map writes are counted, because the attempt to read the default key map sends frames
  // too and Commands() need not be empty.
  EXPECT_EQ(std::count(refused.begin(), refused.end(), device::kCmdWriteKeyMap), 0);
  EXPECT_EQ(window_.shown, std::vector<std::string>{std::string(kDefaultKeyMapApplyRefusedText)});
  EXPECT_EQ(busy_.requests, (std::vector<std::string>{"show", "hide"}));

  conn_.keyboard->ForceStatus(0xFE, 0);  // the keyboard answers again: the retry succeeds
  // No new edit is made here: the refused Apply left the flag up, so the same pending change goes
  // through now.
  EXPECT_TRUE(controller_.Apply());
  EXPECT_FALSE(window_.apply);
  EXPECT_TRUE(conn_.link.DefaultKeyMapRead());
}

// The record is not reset between the two presses. As the first press added no device block write,
// the single one counted afterwards belongs to the switch from profile 0 to 2.
TEST_F(SequenceTest, ProfileButtonOfTheActiveProfileWritesNoDeviceBlock) {
  controller_.ProfileButton(0);
  const auto sent = Commands();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), device::kCmdWriteDeviceBlock), 0);
  EXPECT_EQ(window_.marked.back(), 0);

  controller_.ProfileButton(2);
  const auto switched = Commands();
  EXPECT_EQ(std::count(switched.begin(), switched.end(), device::kCmdWriteDeviceBlock), 1);
  EXPECT_EQ(conn_.app.Get(), 2);
  EXPECT_EQ(window_.marked.back(), 2);
}

// Answering No drops the edit but does not cancel the switch: profile 1 still becomes current. The
// second half presses a button while an editor is open, which gives a message instead and leaves
// profile 1 in place.
TEST_F(SequenceTest, SwitchWithPendingChangesAsksAndDiscardsOnNo) {
  hm::WriteRecord(model_, 0, 0x1E, hm::KeyAssignment{2, 0, 0x30, 0, 0});
  window_.apply = true;
  window_.answer = false;
  controller_.ProfileButton(1);
  EXPECT_EQ(window_.asked, std::vector<std::string>{"PROFILE_SELECT_PROMPT"});
  EXPECT_FALSE(window_.apply);
  EXPECT_EQ(model_.table.Record(0, 0x1E).kind, 0);  // reloaded from the cache
  EXPECT_EQ(conn_.app.Get(), 1);

  window_.childOpen = true;
  controller_.ProfileButton(2);
  EXPECT_EQ(window_.shown, std::vector<std::string>{"PROFILE_SEELCT_PROMPT2"});
  EXPECT_EQ(conn_.app.Get(), 1);
}

// SwitchProfile acts on the simulated keyboard, and the controller is told separately through
// KeyboardProfileChanged. The refresh count is taken beforehand because connecting has already
// refreshed the panel.
TEST_F(SequenceTest, KeyboardSwitchingProfileByItselfUpdatesButtonsAndPanel) {
  ASSERT_TRUE(conn_.keyboard->SwitchProfile(2));
  const int refreshes = window_.lightingRefreshes;
  controller_.KeyboardProfileChanged();
  EXPECT_EQ(window_.marked.back(), 2);
  EXPECT_EQ(conn_.app.Get(), 2);
  EXPECT_EQ(conn_.link.currentProfileIndex.load(), 2);
  EXPECT_EQ(window_.lightingRefreshes, refreshes + 1);
  EXPECT_TRUE(window_.asked.empty());
}

// The stored brightness must differ from the default, or an unchanged parameter area would prove
// nothing. With the switch off the key map is reset and the area stays the same byte for byte;
// with it on, the second call changes the area.
TEST_F(SequenceTest, DefaultsLeaveLightingAloneWhileTheSwitchIsOff) {
  hm::WriteRecord(model_, 0, 0x1E, hm::KeyAssignment{2, 0, 0x30, 0, 0});
  const uint8_t dim[] = {1};  // brightness of profile 0, not the default 4
  ASSERT_EQ(dm::WriteLightingField(conn_.link, 1, dim), device::DeviceResult::Ok);
  const auto before = Area(kbsim::SimArea::Params);

  window_.answer = true;
  controller_.RestoreDefaults(true);
  EXPECT_EQ(window_.asked, std::vector<std::string>{"MAIN_PROMPT_DEFAULT"});
  EXPECT_EQ(model_.table.Record(0, 0x1E).kind, 0);
  EXPECT_EQ(Area(kbsim::SimArea::Params), before);
  EXPECT_FALSE(window_.apply);

  settings_.WriteLightingSwitch(true);
  controller_.RestoreDefaults(false);
  EXPECT_NE(Area(kbsim::SimArea::Params), before);
}

// Profile slots start at position 2, after the default item and an item with command 0, so slot n
// stands at n + 2: profile 0 is checked at 2 and slot 2 is the last item, at 4. Once the current
// profile is forgotten, the check moves to the default item at 0.
TEST_F(SequenceTest, ProfileMenuChecksTheCurrentProfile) {
  ProfileMenu menu = BuildProfileMenu(context_);
  ASSERT_EQ(menu.items.size(), 5u);
  EXPECT_EQ(menu.items[0].command, kProfileMenuDefault);
  EXPECT_EQ(menu.items[0].text, u"DEFAULT_PROFILE_NAME");
  EXPECT_EQ(menu.items[1].command, 0);
  EXPECT_EQ(menu.items[4].command, kProfileMenuFirstSlot + 2);
  EXPECT_EQ(menu.items[4].text, u"$Profile0");
  EXPECT_EQ(menu.checkedPosition, 2);
  EXPECT_TRUE(menu.items[2].checked);
  EXPECT_EQ(menu.buttonTooltip, u"PROFILE_TIP$Profile0");
  conn_.app.Forget();
  menu = BuildProfileMenu(context_);
  EXPECT_EQ(menu.checkedPosition, 0);
  EXPECT_EQ(menu.buttonText, u"DEFAULT_PROFILE_NAME");
}

// Slot 7 is out of range and falls back to 0; profile 2 is selected first so that arriving at 0 is
// a visible change. A result of 1 means the switch was made, and 0 that it was refused and the
// current profile kept.
TEST_F(SequenceTest, SelectProfileTreatsHighSlotsAsZeroAndRefusesWhileEditing) {
  ASSERT_EQ(SelectProfile(context_, 2), 1);
  EXPECT_EQ(conn_.app.Get(), 2);
  ASSERT_EQ(SelectProfile(context_, 7), 1);
  EXPECT_EQ(conn_.app.Get(), 0);
  window_.childOpen = true;
  EXPECT_EQ(SelectProfile(context_, 1), 0);
  EXPECT_EQ(window_.shown, std::vector<std::string>{"PROFILE_SEELCT_PROMPT2"});
  EXPECT_EQ(conn_.app.Get(), 0);
}

TEST_F(SequenceTest, BackupNeedsAKnownProfileAndKeepsTheOldFileOnFailure) {
  const auto file = folder_ / "backup.zpr";
  ASSERT_EQ(BuildProfileFileFromDevice(conn_.link, conn_.app, texts_, file), 1);
  EXPECT_EQ(ValidateProfileFile(file), kProfileValid);
  const auto before = ReadProfileBytes(file);
  conn_.app.Forget();
  EXPECT_EQ(BuildProfileFileFromDevice(conn_.link, conn_.app, texts_, file), 0);
  // The profile is made known again so that the next failure comes from the lost replies alone.
  conn_.app.Set(0);
  conn_.keyboard->DropReplies(1000);
  EXPECT_EQ(BuildProfileFileFromDevice(conn_.link, conn_.app, texts_, file), 0);
  conn_.keyboard->ClearFaults();
  EXPECT_EQ(ReadProfileBytes(file), before);
  // A keyboard that stops answering during the refresh leaves the default model.
  hm::WriteRecord(model_, 0, 0x1E, hm::KeyAssignment{2, 0, 0x30, 0, 0});
  conn_.keyboard->DropReplies(1000);
  EXPECT_FALSE(ReloadCurrentProfile(context_));
  conn_.keyboard->ClearFaults();
  EXPECT_EQ(model_.table.Record(0, 0x1E).kind, 0);
}

// window_.apply stays false here, so the question can come only from listChanged. Answering No
// still lets the switch go ahead.
TEST_F(SequenceTest, SelectProfileAsksWhenOnlyTheProfileListHasUnappliedChanges) {
  window_.listChanged = true;
  window_.answer = false;
  ASSERT_EQ(SelectProfile(context_, 1), 1);
  EXPECT_EQ(window_.asked, std::vector<std::string>{"PROFILE_SELECT_PROMPT"});
  EXPECT_EQ(conn_.app.Get(), 1);
}

TEST_F(SequenceTest, SelectProfileAsksWhenOnlyTheMainWindowHasUnappliedChanges) {
  hm::WriteRecord(model_, 0, 0x1E, hm::KeyAssignment{2, 0, 0x30, 0, 0});
  window_.apply = true;
  window_.answer = false;
  ASSERT_EQ(SelectProfile(context_, 2), 1);
  EXPECT_EQ(window_.asked, std::vector<std::string>{"PROFILE_SELECT_PROMPT"});
  EXPECT_FALSE(window_.apply);
  EXPECT_EQ(model_.table.Record(0, 0x1E).kind, 0);  // discarded: reloaded from the cache
  EXPECT_EQ(conn_.app.Get(), 2);
}

// The button opens the question, the hook moves the keyboard to profile 2 and reports it, then No
// is returned and the button's own switch goes on to profile 1. The Apply flag is still up during
// the hook, so the report arrives with changes pending and must still not add a second entry to
// asked.
TEST_F(SequenceTest, KeyboardAnnouncingAChangeWhileTheQuestionIsOpenDoesNotAskAgain) {
  window_.apply = true;
  window_.answer = false;
  window_.whileAsking = [this] {
    ASSERT_TRUE(conn_.keyboard->SwitchProfile(2));
    controller_.KeyboardProfileChanged();
  };
  controller_.ProfileButton(1);
  EXPECT_EQ(window_.asked, std::vector<std::string>{"PROFILE_SELECT_PROMPT"});
  EXPECT_FALSE(context_.selectQuestionOpen);
  EXPECT_EQ(conn_.app.Get(), 1);  // the button's switch ran last
  EXPECT_EQ(window_.marked.back(), 1);
}

}  // namespace
}  // namespace vardex::session
