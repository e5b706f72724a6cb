// The device sequences against the simulated keyboard, with the profile cache and user colour
// files in a temporary user data folder.
#include "session/sequence_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "device/command_protocol.h"
#include "device/result_codes.h"
#include "devicemodel/keyboard_writer.h"
#include "keys/language_texts.h"
#include "devicemodel/lighting_record.h"
#include "devicemodel/sim_connection.h"
#include "session/headless_key_buttons.h"
#include "session/profile_device.h"
#include "persistence/profile_file.h"
#include "session/sequence_adapters.h"
#include "support/temp_folder.h"
#include "persistence/user_data_folder.h"
#include "keys/key_ids.h"

namespace vardex::session {
namespace {

using namespace persistence;

namespace hm = hostmodel;
namespace dm = devicemodel;

struct ScriptedWindow final : SequenceWindow {
  bool apply = false;
  bool childOpen = false;
  bool listChanged = false;
  bool answer = false;
  std::function<void()> whileAsking;  // runs inside the question, as a modal loop would
  std::vector<std::string> asked, shown;
  std::vector<int> marked;
  int lightingRefreshes = 0, menus = 0, keyViewRefreshes = 0;

  bool applyEnabled() const override { return apply; }
  void setApplyEnabled(bool enabled) override { apply = enabled; }
  bool editorOpen() const override { return childOpen; }
  bool askYesNo(std::string_view key) override {
    asked.emplace_back(key);
    if (whileAsking) whileAsking();
    return answer;
  }
  void showMessage(std::string_view key) override { shown.emplace_back(key); }
  void markProfileButton(int profile) override { marked.push_back(profile); }
  void refreshLightingPanel() override { ++lightingRefreshes; }
  void recomputeKeyMarks() override {}
  void showMainWindow() override {}
  bool profileListOpen() const override { return false; }
  bool profileListChanged() const override { return listChanged; }
  void profileListSelect(int) override {}
  void runApply() override {}
  void refreshKeyView() override { ++keyViewRefreshes; }
  void setProfileMenu(const ProfileMenu&) override { ++menus; }
};

struct CountingBusy final : BusyIndicator {
  std::vector<std::string> requests;
  void requestShow() override { requests.push_back("show"); }
  void requestHide() override { requests.push_back("hide"); }
};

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
                    {window_, cache_, schemes_, busy_, buttons_, texts_, context_},
                    [](std::chrono::milliseconds) {}) {}

  void SetUp() override {
    ASSERT_TRUE(conn_.connected);
    EnsureUserDataFolder(paths_);
    controller_.onConnected();
    conn_.keyboard->resetStats();
  }
  std::vector<uint8_t> commands() const {
    std::vector<uint8_t> sent;
    for (const auto& frame : conn_.keyboard->lastFrames()) sent.push_back(frame[3]);
    return sent;
  }
  std::vector<uint8_t> area(kbsim::SimArea which) const {
    const kbsim::SimStorage storage = conn_.keyboard->storage();  // a copy: keep it alive
    const auto bytes = storage.area(which);
    return {bytes.begin(), bytes.end()};
  }
  std::filesystem::path cache() const { return ProfileCachePath(paths_.userDataFolder); }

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
  EXPECT_EQ(ValidateProfileFile(cache()), kProfileValid);
  EXPECT_EQ(window_.marked, std::vector<int>{0});
  EXPECT_FALSE(window_.apply);
  EXPECT_EQ(conn_.app.currentProfile.load(), 0);
  EXPECT_GE(window_.lightingRefreshes, 1);
}

TEST_F(SequenceTest, ApplyWithNothingPendingOnlyShowsTheBusyPicture) {
  EXPECT_TRUE(controller_.apply());
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(busy_.requests, (std::vector<std::string>{"show", "hide"}));
}

TEST_F(SequenceTest, ApplySavesTheCacheAndWritesTheKeyboard) {
  hm::writeRecord(model_, 0, 0x1E, hm::KeyAssignment{2, 0, 0x30, 0, 0});
  window_.apply = true;
  const auto before = ReadProfileBytes(cache());
  EXPECT_TRUE(controller_.apply());
  EXPECT_FALSE(window_.apply);
  EXPECT_NE(ReadProfileBytes(cache()), before);
  const auto sent = commands();
  EXPECT_EQ(sent.front(), device::kCmdBeginConfig);
  EXPECT_NE(std::find(sent.begin(), sent.end(), device::kCmdWriteKeyMap), sent.end());
  // The keyboard now holds what a backup reads back.
  const auto back = ReadProfileFromDevice(conn_.link, conn_.app, texts_);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->table.record(0, 0x1E).value, 0x30u);
}

TEST_F(SequenceTest, ProfileButtonOfTheActiveProfileWritesNoDeviceBlock) {
  controller_.profileButton(0);
  const auto sent = commands();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), device::kCmdWriteDeviceBlock), 0);
  EXPECT_EQ(window_.marked.back(), 0);

  controller_.profileButton(2);
  const auto switched = commands();
  EXPECT_EQ(std::count(switched.begin(), switched.end(), device::kCmdWriteDeviceBlock), 1);
  EXPECT_EQ(conn_.app.currentProfile.load(), 2);
  EXPECT_EQ(window_.marked.back(), 2);
}

TEST_F(SequenceTest, SwitchWithPendingChangesAsksAndDiscardsOnNo) {
  hm::writeRecord(model_, 0, 0x1E, hm::KeyAssignment{2, 0, 0x30, 0, 0});
  window_.apply = true;
  window_.answer = false;
  controller_.profileButton(1);
  EXPECT_EQ(window_.asked, std::vector<std::string>{"PROFILE_SELECT_PROMPT"});
  EXPECT_FALSE(window_.apply);
  EXPECT_EQ(model_.table.record(0, 0x1E).kind, 0);  // reloaded from the cache
  EXPECT_EQ(conn_.app.currentProfile.load(), 1);

  window_.childOpen = true;
  controller_.profileButton(2);
  EXPECT_EQ(window_.shown, std::vector<std::string>{"PROFILE_SEELCT_PROMPT2"});
  EXPECT_EQ(conn_.app.currentProfile.load(), 1);
}

TEST_F(SequenceTest, KeyboardSwitchingProfileByItselfUpdatesButtonsAndPanel) {
  ASSERT_TRUE(conn_.keyboard->switchProfile(2));
  const int refreshes = window_.lightingRefreshes;
  controller_.keyboardProfileChanged();
  EXPECT_EQ(window_.marked.back(), 2);
  EXPECT_EQ(conn_.app.currentProfile.load(), 2);
  EXPECT_EQ(conn_.link.currentProfileIndex.load(), 2);
  EXPECT_EQ(window_.lightingRefreshes, refreshes + 1);
  EXPECT_TRUE(window_.asked.empty());
}

TEST_F(SequenceTest, DefaultsLeaveLightingAloneWhileTheSwitchIsOff) {
  hm::writeRecord(model_, 0, 0x1E, hm::KeyAssignment{2, 0, 0x30, 0, 0});
  const uint8_t dim[] = {1};  // brightness of profile 0, not the default 4
  ASSERT_EQ(dm::WriteLightingField(conn_.link, 1, dim), device::kResultOk);
  const auto before = area(kbsim::SimArea::Params);

  window_.answer = true;
  controller_.restoreDefaults(true);
  EXPECT_EQ(window_.asked, std::vector<std::string>{"MAIN_PROMPT_DEFAULT"});
  EXPECT_EQ(model_.table.record(0, 0x1E).kind, 0);
  EXPECT_EQ(area(kbsim::SimArea::Params), before);
  EXPECT_FALSE(window_.apply);

  settings_.writeLightingSwitch(true);
  controller_.restoreDefaults(false);
  EXPECT_NE(area(kbsim::SimArea::Params), before);
}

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
  conn_.app.currentProfile = -1;
  menu = BuildProfileMenu(context_);
  EXPECT_EQ(menu.checkedPosition, 0);
  EXPECT_EQ(menu.buttonText, u"DEFAULT_PROFILE_NAME");
}

TEST_F(SequenceTest, SelectProfileTreatsHighSlotsAsZeroAndRefusesWhileEditing) {
  ASSERT_EQ(SelectProfile(context_, 2), 1);
  EXPECT_EQ(conn_.app.currentProfile.load(), 2);
  ASSERT_EQ(SelectProfile(context_, 7), 1);
  EXPECT_EQ(conn_.app.currentProfile.load(), 0);
  window_.childOpen = true;
  EXPECT_EQ(SelectProfile(context_, 1), 0);
  EXPECT_EQ(window_.shown, std::vector<std::string>{"PROFILE_SEELCT_PROMPT2"});
  EXPECT_EQ(conn_.app.currentProfile.load(), 0);
}

TEST_F(SequenceTest, BackupNeedsAKnownProfileAndKeepsTheOldFileOnFailure) {
  const auto file = folder_ / "backup.zpr";
  ASSERT_EQ(BuildProfileFileFromDevice(conn_.link, conn_.app, texts_, file), 1);
  EXPECT_EQ(ValidateProfileFile(file), kProfileValid);
  const auto before = ReadProfileBytes(file);
  conn_.app.currentProfile = -1;
  EXPECT_EQ(BuildProfileFileFromDevice(conn_.link, conn_.app, texts_, file), 0);
  conn_.app.currentProfile = 0;
  conn_.keyboard->dropReplies(1000);
  EXPECT_EQ(BuildProfileFileFromDevice(conn_.link, conn_.app, texts_, file), 0);
  conn_.keyboard->clearFaults();
  EXPECT_EQ(ReadProfileBytes(file), before);
  // A keyboard that stops answering during the refresh leaves the default model.
  hm::writeRecord(model_, 0, 0x1E, hm::KeyAssignment{2, 0, 0x30, 0, 0});
  conn_.keyboard->dropReplies(1000);
  EXPECT_FALSE(ReloadCurrentProfile(context_));
  conn_.keyboard->clearFaults();
  EXPECT_EQ(model_.table.record(0, 0x1E).kind, 0);
}

TEST_F(SequenceTest, SelectProfileAsksWhenOnlyTheProfileListHasUnappliedChanges) {
  window_.listChanged = true;
  window_.answer = false;
  ASSERT_EQ(SelectProfile(context_, 1), 1);
  EXPECT_EQ(window_.asked, std::vector<std::string>{"PROFILE_SELECT_PROMPT"});
  EXPECT_EQ(conn_.app.currentProfile.load(), 1);
}

TEST_F(SequenceTest, SelectProfileAsksWhenOnlyTheMainWindowHasUnappliedChanges) {
  hm::writeRecord(model_, 0, 0x1E, hm::KeyAssignment{2, 0, 0x30, 0, 0});
  window_.apply = true;
  window_.answer = false;
  ASSERT_EQ(SelectProfile(context_, 2), 1);
  EXPECT_EQ(window_.asked, std::vector<std::string>{"PROFILE_SELECT_PROMPT"});
  EXPECT_FALSE(window_.apply);
  EXPECT_EQ(model_.table.record(0, 0x1E).kind, 0);  // discarded: reloaded from the cache
  EXPECT_EQ(conn_.app.currentProfile.load(), 2);
}

TEST_F(SequenceTest, KeyboardAnnouncingAChangeWhileTheQuestionIsOpenDoesNotAskAgain) {
  window_.apply = true;
  window_.answer = false;
  window_.whileAsking = [this] {
    ASSERT_TRUE(conn_.keyboard->switchProfile(2));
    controller_.keyboardProfileChanged();
  };
  controller_.profileButton(1);
  EXPECT_EQ(window_.asked, std::vector<std::string>{"PROFILE_SELECT_PROMPT"});
  EXPECT_FALSE(context_.selectQuestionOpen);
  EXPECT_EQ(conn_.app.currentProfile.load(), 1);  // the button's switch ran last
  EXPECT_EQ(window_.marked.back(), 1);
}

}  // namespace
}  // namespace vardex::session
