// The keyboard session as a user meets it when another program changes the keyboard, when the
// keyboard switches profile on its own while an editor is open, and when the tray is used while
// the key editor is open.
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "device/device_link.h"
#include "devicemodel/sim_connection.h"
#include "hostmodel/host_model.h"
#include "persistence/profile_file.h"
#include "session/keyboard_connection.h"
#include "session/keyboard_edit.h"
#include "session/keyboard_session.h"
#include "session/language_session.h"
#include "support/scripted_message_boxes.h"
#include "ui/editors/key_editor.h"
#include "ui/main/about_dialog.h"
#include "ui/main/control_ids.h"
#include "ui/main/key_table.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/main_window_busy.h"
#include "ui/tray_utility_harness.h"

namespace vardex::app {
namespace {

using testing::Eventually;

constexpr int kRowA = 0x1E;
constexpr int kRowB = 0x30;

hostmodel::KeyAssignment SingleKey(uint32_t value) { return {2, 0, value, 0, 0}; }

class SessionMergeTest : public testing::TrayUtilityHarness {
 protected:
  session::KeyboardSession& Session() { return app_->Session(); }

  // What another program (vardexctl key set) does: its own connection, a read-change-write of
  // profile 0 under its hold, then the reload request to the running utility.
  void ChangeKeyElsewhere(int row, const hostmodel::KeyAssignment& record) {
    device::DeviceLink link(backend_);
    ASSERT_EQ(session::ConnectKeyboard(link), session::ConnectResult::Connected);
    device::ActiveProfile active;
    const session::LanguageSession languages(Options().settings);
    session::KeyboardEdit edit(link, active, languages);
    ASSERT_EQ(edit.Open(0), session::KeyboardEdit::Opened::Ready);
    ASSERT_TRUE(hostmodel::WriteRecord(edit.Model(), 0, row, record));
    testing::RecordingMessages messages;
    ASSERT_EQ(edit.Write(messages).step, session::KeyboardEdit::Written::Done);
    Session().RequestReload();
  }

  // The keyboard's own key record of profile 0, read afresh by a program of its own.
  hostmodel::KeyAssignment OnKeyboard(int row) {
    device::DeviceLink link(backend_);
    EXPECT_EQ(session::ConnectKeyboard(link), session::ConnectResult::Connected);
    device::ActiveProfile active;
    const session::LanguageSession languages(Options().settings);
    session::KeyboardEdit edit(link, active, languages);
    EXPECT_EQ(edit.Open(0), session::KeyboardEdit::Opened::Ready);
    return *hostmodel::ReadRecord(edit.Model(), 0, row);
  }

  int ControlOfRow(int row) {
    for (const ui::ViewKey& key : ui::kViewKeys) {
      if (key.keyId == row) return key.controlId;
    }
    return 0;
  }
};

// The user edits key A; meanwhile another program changes key B and asks for a reload. Apply
// writes the user's change on top of what the keyboard holds now: both are on the keyboard.
TEST_F(SessionMergeTest, AChangeMadeElsewhereSurvivesTheUsersApply) {
  Start();
  ASSERT_TRUE(hostmodel::WriteRecord(Session().Model(), 0, kRowA, SingleKey(0x30)));
  Session().SetChangesPending(true);

  ChangeKeyElsewhere(kRowB, SingleKey(0x2C));
  EXPECT_TRUE(Session().ReloadPending());  // the user's edit is not thrown away for it
  EXPECT_EQ(hostmodel::ReadRecord(Session().Model(), 0, kRowA)->value, 0x30u);

  testing::PressCommand(Window(), ui::kIdApply);
  EXPECT_FALSE(Window().ApplyEnabled());
  EXPECT_FALSE(Session().ReloadPending());
  EXPECT_EQ(OnKeyboard(kRowA), SingleKey(0x30));
  EXPECT_EQ(OnKeyboard(kRowB), SingleKey(0x2C));
  // The window shows both as well.
  EXPECT_EQ(*hostmodel::ReadRecord(Session().Model(), 0, kRowB), SingleKey(0x2C));
  EXPECT_TRUE(boxes_.messages.isEmpty());
}

// A write the keyboard refuses, or does not answer, is said; the edit stays pending, and the
// profile cache keeps what the keyboard holds.
TEST_F(SessionMergeTest, AnApplyTheKeyboardDidNotTakeIsSaidAndStaysPending) {
  struct Case {
    const char* what;
    std::function<void(kbsim::SimKeyboard&)> fault;
    const char* message;
  };
  const Case cases[] = {
      {"refused", [](kbsim::SimKeyboard& k) { k.ForceStatus(0xFF, 1000); },
       "MAIN_PROMPT_APPLY_FAILED"},
      {"no reply", [](kbsim::SimKeyboard& k) { k.DropReplies(1000); },
       "MAIN_PROMPT_APPLY_UNCONFIRMED"},
  };
  Start();
  const auto cache = persistence::ReadProfileBytes(
      persistence::ProfileCachePath(Session().Language().Paths().userDataFolder));
  ASSERT_TRUE(cache);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.messages.clear();
    ASSERT_TRUE(hostmodel::WriteRecord(Session().Model(), 0, kRowA, SingleKey(0x30)));
    Session().SetChangesPending(true);
    c.fault(*keyboard_);
    testing::PressCommand(Window(), ui::kIdApply);
    EXPECT_EQ(boxes_.messages, QStringList{Window().Text(c.message)});
    EXPECT_TRUE(Window().ApplyEnabled());
    EXPECT_EQ(persistence::ReadProfileBytes(
                  persistence::ProfileCachePath(Session().Language().Paths().userDataFolder)),
              cache);
    keyboard_->ForceStatus(0, 0);
    keyboard_->DropReplies(0);
  }
}

// The keyboard leaves while the Default question is open: the question closes as No, nothing is
// reset, no busy picture stays, and the next connection works.
TEST_F(SessionMergeTest, ARemovalClosesTheOpenQuestionAndTheNextConnectionWorks) {
  Start();
  Window().OpenAction();
  ASSERT_TRUE(hostmodel::WriteRecord(Session().Model(), 0, kRowA, SingleKey(0x30)));
  boxes_.answers = {true};
  boxes_.whileOpen = [&](const QString&) {
    keyboard_->Unplug();
    ASSERT_TRUE(Eventually([&] { return !Session().Connected(); }));
  };
  testing::PressCommand(Window(), ui::kIdDefault);
  boxes_.whileOpen = nullptr;
  EXPECT_EQ(boxes_.closeRequests, 1);
  EXPECT_EQ(boxes_.answers.size(), 1u);  // never answered: the box was closed
  EXPECT_FALSE(Window().isVisible());
  EXPECT_EQ(hostmodel::ReadRecord(Session().Model(), 0, kRowA)->value, 0x30u);  // not reset
  EXPECT_FALSE(Window().Busy().isVisible());

  keyboard_->Replug();
  ASSERT_TRUE(Eventually([&] { return Connected(); }));
  EXPECT_GE(Session().Active().Get(), 0);
}

// The keyboard switches its profile while the key editor is open: refused, as the editor must
// not lose its key; once the editor closes the keyboard's profile is read again and the window
// follows it.
TEST_F(SessionMergeTest, AProfileSwitchRefusedForTheEditorIsReadAgainWhenItCloses) {
  Start();
  ASSERT_EQ(Session().Active().Get(), 0);
  bool refusedWhileOpen = false;
  QTimer::singleShot(0, [&] {
    keyboard_->SwitchProfile(1);  // the keyboard's own profile key
    refusedWhileOpen = Eventually([&] { return !boxes_.messages.isEmpty(); });
    EXPECT_EQ(Session().Active().Get(), 0);
    app_->KeyEditor().CloseIfOpen();
  });
  Window().KeyView().Click(ControlOfRow(kRowA));
  EXPECT_TRUE(refusedWhileOpen);
  EXPECT_EQ(boxes_.messages, QStringList{Window().Text("PROFILE_SEELCT_PROMPT2")});

  ASSERT_TRUE(Eventually([&] { return Session().Active().Get() == 1; }));
  ASSERT_TRUE(testing::WaitForJobs(Session()));
  EXPECT_TRUE(Window().CommandButton(ui::kIdProfile2)->IsSelectedLook());
  EXPECT_FALSE(Window().CommandButton(ui::kIdProfile1)->IsSelectedLook());
}

// A top-level window of the program that is neither the main window nor the editor: what the
// desktop's tray shows the icon in (the XEmbed tray's icon is such a window of ours).
class ClickCounter final : public QWidget {
 public:
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent* /*event*/) override { ++presses; }
};

// The tray stays usable while the key editor is open: a click reaches the tray icon's window
// (an editor modal to the whole program would swallow it, and the menu would never open), and
// the menu's About item opens About.
TEST_F(SessionMergeTest, TheTrayMenuOpensWhileTheKeyEditorIsOpen) {
  Start();
  Window().OpenAction();
  ClickCounter trayIcon;
  trayIcon.resize(24, 24);
  trayIcon.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&trayIcon));
  bool aboutOpened = false;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(app_->KeyEditor().IsOpen());
    QTest::mouseClick(trayIcon.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(trayIcon.presses, 1);
    QMenu& menu = Window().Tray().Menu();
    tray_.PlayContextClick();
    menu.popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QAction* about = Window().Action(ui::kMenuAbout);
    QTest::mouseClick(menu.windowHandle(), Qt::LeftButton, {}, menu.actionGeometry(about).center());
    aboutOpened = Eventually([&] { return Window().About().IsOpen(); });
    Window().About().CloseIfOpen();
    app_->KeyEditor().CloseIfOpen();
  });
  Window().KeyView().Click(ControlOfRow(kRowA));
  EXPECT_TRUE(aboutOpened);
}

}  // namespace
}  // namespace vardex::app
