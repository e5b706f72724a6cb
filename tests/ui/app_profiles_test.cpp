// The application profiles in the tray utility: the switch in the backup menu and the tray menu
// and its persistence, the rules dialog, a damaged rules file, and a focus change reaching the
// simulated keyboard; the desktop is a fake focus source the test drives.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include <atomic>
#include <fstream>
#include <functional>
#include <string_view>

#include "platform/focus/focus_source.h"
#include "platform/os/file_read.h"
#include "session/app_rules.h"
#include "skin/qt/picture_button.h"
#include "tray_utility_harness.h"
#include "ui/app_profiles/app_profiles.h"
#include "ui/app_profiles/app_profiles_dialog.h"

namespace vardex::testing {
namespace {

using platform::focus::FocusDesktop;
using platform::focus::FocusedWindow;

struct FakeDesktop {
  FocusDesktop desktop = FocusDesktop::X11;
  std::atomic<int> started{0};
  std::atomic<bool> running{false};
  platform::focus::FocusListener* listener = nullptr;
};

class FakeFocusSource final : public platform::focus::FocusSource {
 public:
  explicit FakeFocusSource(FakeDesktop& desktop) : desktop_(desktop) {}
  FocusDesktop Desktop() const override { return desktop_.desktop; }
  bool Start(platform::focus::FocusListener& listener) override {
    if (desktop_.desktop == FocusDesktop::None) return false;
    ++desktop_.started;
    desktop_.running = true;
    desktop_.listener = &listener;
    return true;
  }
  void Stop() override { desktop_.running = false; }
  std::vector<FocusedWindow> OpenWindows() override {
    return {{{"Navigator", "firefox"}, "Start page"}, {{"steam", "Steam"}, "Library"}};
  }

 private:
  FakeDesktop& desktop_;
};

class AppProfilesTest : public TrayUtilityHarness {
 protected:
  app::ApplicationOptions Options() {
    app::ApplicationOptions options = TrayUtilityHarness::Options();
    options.focusSource = [this] { return std::make_unique<FakeFocusSource>(desktop_); };
    return options;
  }
  ui::AppProfiles& Profiles() { return app_->ApplicationProfiles(); }
  std::filesystem::path RulesFile() const { return session::AppRulesPath(home_.Path() / "config"); }
  session::AppRulesFile Rules() const { return session::LoadAppRules(RulesFile()); }
  void Click(ui::AppProfilesDialog& dialog, std::string_view key) {
    QTest::mouseClick(dialog.Button(key), Qt::LeftButton);
  }

  FakeDesktop desktop_;
};

// The switch is one checkable action in both menus; its state is the rules file's, so it
// survives a restart; the desktop is watched only while it is on.
TEST_F(AppProfilesTest, SwitchInBothMenusSurvivesRestart) {
  ASSERT_NO_FATAL_FAILURE(Start(Options()));
  QAction& toggle = Profiles().SwitchAction();
  EXPECT_TRUE(Window().BackupMenu().actions().contains(&toggle));
  EXPECT_TRUE(Window().Tray().Menu().actions().contains(&toggle));
  EXPECT_TRUE(Window().Tray().Menu().actions().contains(&Profiles().DialogAction()));
  EXPECT_FALSE(toggle.isChecked());
  EXPECT_EQ(desktop_.started, 0);

  toggle.trigger();
  EXPECT_TRUE(Rules().rules.enabled);
  EXPECT_TRUE(desktop_.running);

  app_->Stop();
  app_.reset();
  ASSERT_NO_FATAL_FAILURE(Start(Options()));
  EXPECT_TRUE(Profiles().SwitchAction().isChecked());
  EXPECT_TRUE(desktop_.running);
  Profiles().SwitchAction().trigger();
  EXPECT_FALSE(Rules().rules.enabled);
  EXPECT_FALSE(desktop_.running);
}

TEST_F(AppProfilesTest, DesktopWithoutFocusNewsKeepsTheSwitchOff) {
  desktop_.desktop = FocusDesktop::None;
  ASSERT_NO_FATAL_FAILURE(Start(Options()));
  EXPECT_FALSE(Profiles().SwitchAction().isEnabled());
  Profiles().DialogAction().trigger();
  ui::AppProfilesDialog& dialog = Profiles().Dialog();
  ASSERT_TRUE(Eventually([&] { return dialog.isVisible(); }));
  EXPECT_EQ(dialog.DesktopNote().text(), Window().Text("APP_PROFILES_NOT_AVAILABLE"));
  Click(dialog, "CONTROL_CANCEL");
}

// Rules are added from the open windows or typed, reordered, their profile changed; Apply writes
// them, Cancel leaves the file as it was.
TEST_F(AppProfilesTest, DialogEditsRulesApplyWritesCancelKeeps) {
  ASSERT_NO_FATAL_FAILURE(Start(Options()));
  Profiles().DialogAction().trigger();
  ui::AppProfilesDialog& dialog = Profiles().Dialog();
  ASSERT_TRUE(Eventually([&] { return dialog.isVisible(); }));
  ASSERT_EQ(dialog.IdInput().count(), 2);

  dialog.IdInput().setCurrentIndex(0);  // firefox, picked
  dialog.ProfileChoice().setCurrentIndex(1);
  Click(dialog, "FUNC_APP_ADD");
  dialog.IdInput().setEditText(QStringLiteral("org.gnome.Terminal"));  // typed
  dialog.TitleInput().setText(QStringLiteral("vim"));
  dialog.ProfileChoice().setCurrentIndex(2);
  Click(dialog, "FUNC_APP_ADD");
  Click(dialog, "FUNC_APP_UP");  // the terminal goes first
  // The selected rule takes the profile chosen now.
  dialog.ProfileChoice().setCurrentIndex(0);
  emit dialog.ProfileChoice().activated(0);
  dialog.FallbackChoice().setCurrentIndex(2);
  emit dialog.FallbackChoice().activated(2);
  dialog.IdInput().setEditText(QStringLiteral("  "));
  Click(dialog, "FUNC_APP_ADD");  // refused: no id
  EXPECT_EQ(boxes_.messages.size(), 1);
  Click(dialog, "CONTROL2_APPLY");
  EXPECT_FALSE(dialog.isVisible());

  const session::AppRules expected{
      false, 1, {{"org.gnome.Terminal", 0, "vim"}, {"firefox", 1, ""}}};
  EXPECT_EQ(Rules().rules, expected);

  const auto before = platform::os::ReadTextFileBounded(RulesFile(), 65536);
  Profiles().DialogAction().trigger();
  ASSERT_TRUE(Eventually([&] { return dialog.isVisible(); }));
  EXPECT_EQ(dialog.List().rowCount(), 2);
  dialog.List().selectRow(0);
  Click(dialog, "FUNC_APP_REMOVE");
  EXPECT_EQ(dialog.List().rowCount(), 1);
  Click(dialog, "CONTROL_CANCEL");
  EXPECT_EQ(platform::os::ReadTextFileBounded(RulesFile(), 65536), before);
}

// Every button of the dialog does its command when clicked: one left unconnected fails here.
TEST_F(AppProfilesTest, EveryButtonOfTheDialogDoesItsCommand) {
  ASSERT_NO_FATAL_FAILURE(Start(Options()));
  ui::AppProfilesDialog& dialog = Profiles().Dialog();
  const session::AppRules two{false, session::kLeaveProfile, {{"alpha", 0, ""}, {"beta", 1, ""}}};
  const auto first = [&] { return dialog.Edited().rules.at(0).application; };
  const auto removeFirst = [&] {
    dialog.List().selectRow(0);
    Click(dialog, "FUNC_APP_REMOVE");
  };
  struct Case {
    std::string_view button;
    std::function<void()> prepare;
    std::function<bool()> effect;
  };
  const Case cases[] = {
      {"FUNC_APP_ADD", [&] { dialog.IdInput().setEditText(QStringLiteral("gamma")); },
       [&] { return dialog.List().rowCount() == 3; }},
      {"FUNC_APP_UP", [&] { dialog.List().selectRow(1); }, [&] { return first() == "beta"; }},
      {"FUNC_APP_DOWN", [&] { dialog.List().selectRow(0); }, [&] { return first() == "beta"; }},
      {"FUNC_APP_REMOVE", [&] { dialog.List().selectRow(0); },
       [&] { return dialog.List().rowCount() == 1 && first() == "beta"; }},
      {"CONTROL2_APPLY", removeFirst,
       [&] { return !dialog.isVisible() && Rules().rules.rules.size() == 1; }},
      {"CONTROL_CANCEL", removeFirst,
       [&] { return !dialog.isVisible() && Rules().rules.rules.size() == 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(session::SaveAppRules(RulesFile(), two));
    Profiles().DialogAction().trigger();
    ASSERT_TRUE(Eventually([&] { return dialog.isVisible(); }));
    c.prepare();
    Click(dialog, c.button);
    EXPECT_TRUE(c.effect());
    if (dialog.isVisible()) dialog.reject();
  }
}

// A damaged file is told once, keeps the switch off and stays as it is.
TEST_F(AppProfilesTest, DamagedFileToldOnceAndKept) {
  std::filesystem::create_directories(RulesFile().parent_path());
  std::ofstream(RulesFile()) << "[application-profiles]\nversion = 9\nenabled = true\n";
  ASSERT_NO_FATAL_FAILURE(Start(Options()));
  ASSERT_EQ(boxes_.messages.size(), 1);
  EXPECT_TRUE(boxes_.messages.front().contains(QStringLiteral("line 2")));
  Profiles().Reload();  // as on vardexctl's reload request
  Profiles().SwitchAction().trigger();
  EXPECT_EQ(boxes_.messages.size(), 1);
  EXPECT_FALSE(Profiles().SwitchAction().isChecked());
  EXPECT_EQ(desktop_.started, 0);
  EXPECT_EQ(Rules().state, session::AppRulesFileState::Damaged);
}

// On, a focus change the desktop reports reaches the keyboard once it has settled.
TEST_F(AppProfilesTest, FocusChangeSwitchesTheKeyboard) {
  session::AppRules rules{true, session::kLeaveProfile, {{"steam", 2, ""}}};
  ASSERT_TRUE(session::SaveAppRules(RulesFile(), rules));
  ASSERT_NO_FATAL_FAILURE(Start(Options()));
  ASSERT_TRUE(desktop_.running);
  desktop_.listener->FocusChanged({{"steam", "Steam"}, "Library"});
  ASSERT_TRUE(Eventually([&] { return keyboard_->Storage().ActiveProfile() == 2; }));
  EXPECT_TRUE(Eventually([&] { return app_->Session().Active().Get() == 2; }));
}

}  // namespace
}  // namespace vardex::testing
