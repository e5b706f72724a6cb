// The windows as a keyboard-only user and assistive technology meet them, and the desktop habits
// around them: names in the accessibility tree, focus and Space on the skinned buttons, Escape in
// the dialogs, the window's place, the questions at the exit and at the defaults, the boxes that
// go with an unplugged keyboard, the update on the window's own menu.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "skin/qt/picture_button.h"
#include "tray_utility_harness.h"
#include "ui/editors/key_editor.h"
#include "ui/main/about_dialog.h"
#include "ui/main/control_ids.h"
#include "ui/main/lighting_panel.h"
#include "ui/main/main_window_busy.h"
#include "ui/profiles/profile_list_dialog.h"
#include "ui/update/update_dialog.h"

namespace vardex::ui {
namespace {

using testing::Eventually;
using Answer = platform::qt::MessageBoxService::PendingAnswer;

// Wider than buttons: text fields, combo boxes and sliders count too, while plain labels do not
// and so are not reported when they lack a name.
bool IsButtonRole(QAccessible::Role role) {
  return role == QAccessible::Button || role == QAccessible::CheckBox ||
         role == QAccessible::RadioButton || role == QAccessible::ButtonMenu ||
         role == QAccessible::ButtonDropDown || role == QAccessible::ComboBox ||
         role == QAccessible::EditableText || role == QAccessible::Slider;
}

// Every control of the accessibility tree below `root` that a user can reach (not invisible) and
// that has no name: "role objectName" each.
void CollectUnnamed(QAccessibleInterface* node, std::vector<std::string>& unnamed) {
  if (node == nullptr || !node->isValid()) return;
  // The name is trimmed first, so one made only of blanks counts as missing.
  if (!node->state().invisible && IsButtonRole(node->role()) &&
      node->text(QAccessible::Name).trimmed().isEmpty()) {
    // A node need not have a QObject behind it; "?" then stands for the name. An unnamed push
    // button with the object name "ok" is reported as "43 ok", 43 being the number of its role.
    QObject* object = node->object();
    unnamed.push_back(std::to_string(node->role()) + " " +
                      (object ? object->objectName().toStdString() : std::string("?")));
  }
  // Goes on below every valid node, also below an invisible or unnamed one, so one finding does
  // not hide others beneath it.
  for (int i = 0; i < node->childCount(); ++i) CollectUnnamed(node->child(i), unnamed);
}

// Returns the list rather than a yes or no, so that a failed comparison with the empty list prints
// the controls at fault.
std::vector<std::string> Unnamed(QWidget* window) {
  std::vector<std::string> unnamed;
  CollectUnnamed(QAccessible::queryAccessibleInterface(window), unnamed);
  return unnamed;
}

class WindowAccessTest : public testing::TrayUtilityHarness {
 protected:
  void SetUp() override {
    Start();
    Window().OpenAction();
    ASSERT_TRUE(Window().isVisible());
  }
  // Marks the session as edited without touching a control; this is the state the Close button
  // asks about.
  void Edit() { app_->Session().SetChangesPending(true); }
};

TEST_F(WindowAccessTest, NoWindowHasAnUnnamedControl) {
  QAccessible::setActive(true);
  EXPECT_EQ(Unnamed(&Window()), std::vector<std::string>{}) << "main window";
  // The walk passes over invisible controls, so the main window is walked a second time with the
  // lighting switched on. For the same reason each dialog below is opened before it is walked.
  Window().Lighting().Model().TurnLightingSwitchOn();
  ASSERT_TRUE(testing::WaitForJobs(app_->Session()));
  EXPECT_EQ(Unnamed(&Window()), std::vector<std::string>{}) << "lighting panel";

  testing::PressCommand(Window(), kIdProfileManager);
  ASSERT_TRUE(app_->ProfileList().IsOpen());
  EXPECT_EQ(Unnamed(&app_->ProfileList()), std::vector<std::string>{}) << "profile list";
  app_->ProfileList().reject();

  testing::PressCommand(Window(), kIdUpdate);
  ASSERT_TRUE(app_->Update().isVisible());
  EXPECT_EQ(Unnamed(&app_->Update()), std::vector<std::string>{}) << "update dialog";
  app_->Update().reject();

  Window().Action(kMenuAbout)->trigger();
  ASSERT_NE(Window().About().Window(), nullptr);
  EXPECT_EQ(Unnamed(Window().About().Window()), std::vector<std::string>{}) << "about";
  Window().About().CloseIfOpen();

  editors::KeyEditor& editor = app_->KeyEditor();
  for (int control : {1058, editors::kMacroOnlyControl}) {  // A (key page), the macro manager
    ASSERT_TRUE(editor.Begin(control));
    EXPECT_EQ(Unnamed(&editor), std::vector<std::string>{}) << "key editor " << control;
    // Closed before the next round, so that each Begin starts from a closed editor.
    editor.CloseIfOpen();
  }
}

TEST_F(WindowAccessTest, SkinnedButtonsTakeTheFocusAndSpacePressesThem) {
  skin::PictureButton* help = Window().CommandButton(kIdHelp);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->focusPolicy(), Qt::StrongFocus);
  help->setFocus(Qt::TabFocusReason);
  QTest::keyClick(help, Qt::Key_Space);
  ASSERT_EQ(shell_.openedPaths.size(), 1u);
  EXPECT_EQ(shell_.openedPaths[0].filename(), "index.html");
  // Tab goes in reading order: from Profile 1 to Profile 2 beside it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
  // The application has a focus widget only while one of its windows is active, hence the wait
  // above; without it the next line could send the key to a null widget.
  Window().CommandButton(kIdProfile1)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Window().CommandButton(kIdProfile2));
}

TEST_F(WindowAccessTest, EscapeClosesEveryDialogAsCancel) {
  testing::PressCommand(Window(), kIdProfileManager);
  // The session keeps its own record of the open list, so Escape must end both that and the
  // visible dialog.
  ASSERT_TRUE(app_->Session().ProfileListOpen());
  QTest::keyClick(&app_->ProfileList(), Qt::Key_Escape);
  EXPECT_FALSE(app_->Session().ProfileListOpen());
  EXPECT_FALSE(app_->ProfileList().isVisible());

  testing::PressCommand(Window(), kIdUpdate);
  ASSERT_TRUE(app_->Update().isVisible());
  QTest::keyClick(&app_->Update(), Qt::Key_Escape);
  EXPECT_FALSE(app_->Update().isVisible());

  Window().Action(kMenuAbout)->trigger();
  ASSERT_NE(Window().About().Window(), nullptr);
  QTest::keyClick(Window().About().Window(), Qt::Key_Escape);
  // Waited for with the event loop turning, while the other dialogs are checked straight after the
  // key.
  EXPECT_TRUE(Eventually([&] { return !Window().About().IsOpen(); }));

  editors::KeyEditor& editor = app_->KeyEditor();
  ASSERT_TRUE(editor.Begin(editors::kMacroOnlyControl));
  QTest::keyClick(&editor, Qt::Key_Escape);
  EXPECT_FALSE(editor.IsOpen());
  // The main window itself keeps its rule: Escape neither hides nor ends it.
  QTest::keyClick(&Window(), Qt::Key_Escape);
  EXPECT_TRUE(Window().isVisible());
}

TEST_F(WindowAccessTest, AboutChosenAgainRaisesItsOneWindowAndShowsTheVersion) {
  Window().Action(kMenuAbout)->trigger();
  QDialog* about = Window().About().Window();
  ASSERT_NE(about, nullptr);
  Window().Action(kMenuAbout)->trigger();
  // The same pointer after the second trigger shows that the first window was used again and no
  // second one built.
  EXPECT_EQ(Window().About().Window(), about);
  // The label is found by its object name, which is the text "1207".
  auto* version = about->findChild<QLabel*>(QStringLiteral("1207"));
  ASSERT_NE(version, nullptr);
  EXPECT_TRUE(version->text().contains(QCoreApplication::applicationVersion()));
  // Gives the check above its meaning: every string contains the empty one, so an empty version
  // would pass there.
  EXPECT_FALSE(QCoreApplication::applicationVersion().isEmpty());
  EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
}

TEST_F(WindowAccessTest, TheWindowOpensWhereTheUserLeftItAndStaysOnTheScreen) {
  Window().move(37, 29);
  testing::PressCommand(Window(), kIdCancel);
  ASSERT_FALSE(Window().isVisible());
  // Moved only after the window is hidden. The new run must still find 37,29, so the place has to
  // be stored by the time of hiding and not read from the window at Stop.
  Window().move(0, 0);  // as a new run would find it
  app_->Stop();
  // Start builds the new application before it assigns app_, so without this reset the old one
  // would still exist beside it.
  app_.reset();
  Start();
  Window().OpenAction();
  EXPECT_EQ(Window().pos(), QPoint(37, 29));

  // A place on a screen that is gone comes back onto the screen.
  testing::PressCommand(Window(), kIdCancel);
  app_->Stop();
  app_.reset();
  // Looks for the settings file by name anywhere below the temporary home, so the test does not
  // depend on its folder. The application is stopped by now and cannot write over the change.
  const auto files = std::filesystem::recursive_directory_iterator(home_.Path());
  std::filesystem::path place;
  for (const auto& entry : files)
    if (entry.path().filename() == "vardex-tolmar-window.ini") place = entry.path();
  ASSERT_FALSE(place.empty());
  // The QSettings object is a temporary; its destruction at the end of the statement writes the
  // value to the file before the next start reads it.
  QSettings(QString::fromStdString(place.string()), QSettings::IniFormat)
      .setValue(QStringLiteral("MainWindow/position"), QPoint(9000, 7000));
  Start();
  Window().OpenAction();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Checks the window's top left corner only, against the primary screen without the space kept
  // for panels.
  EXPECT_TRUE(screen.contains(Window().pos())) << Window().pos().x() << "," << Window().pos().y();
}

TEST_F(WindowAccessTest, CloseWithEditsAsksApplyDiscardOrCancel) {
  struct Case {
    const char* what;
    Answer answer;
    bool ends;
    bool applied;
  };
  // Cancel leaves the utility running and sends nothing, discard ends it and sends nothing, apply
  // sends the edits and then ends it.
  const Case cases[] = {{"cancel", Answer::Cancel, false, false},
                        {"discard", Answer::Discard, true, false},
                        {"apply", Answer::Apply, true, true}};
  for (const Case& c : cases) {
    // Empty only after a round that ended the utility; after the cancel round the same instance
    // goes on into the next one.
    if (!app_) {
      Start();
      Window().OpenAction();
    }
    Edit();
    // Reset after the start, so that the frames checked below belong to the Close and not to the
    // first reading of the keyboard.
    keyboard_->ResetStats();
    boxes_.pendingQuestions.clear();
    boxes_.pendingAnswers = {c.answer};
    testing::PressCommand(Window(), kIdClose);
    // A list of one: the question must be asked once, also when the answer is cancel.
    EXPECT_EQ(boxes_.pendingQuestions, QStringList{Window().Text("MAIN_PROMPT_EXIT_PENDING")})
        << c.what;
    EXPECT_EQ(app_->IsFinished(), c.ends) << c.what;
    EXPECT_EQ(!keyboard_->LastFrames().empty(), c.applied) << c.what;
    // Lets the next round start afresh; with app_ empty the harness destructor also has nothing
    // left to stop.
    if (app_->IsFinished()) app_.reset();
  }
  // Without edits the Close button ends at once, as it always did.
  Start();
  boxes_.pendingQuestions.clear();
  testing::PressCommand(Window(), kIdClose);
  EXPECT_TRUE(boxes_.pendingQuestions.isEmpty());
  EXPECT_TRUE(app_->IsFinished());
  app_.reset();
}

TEST_F(WindowAccessTest, TheDefaultsQuestionSaysWhenTheLightingIsResetToo) {
  // One answer for each of the two presses, in place before the first question is asked.
  boxes_.answers = {false, false};
  testing::PressCommand(Window(), kIdDefault);
  Window().Lighting().Model().TurnLightingSwitchOn();
  ASSERT_TRUE(testing::WaitForJobs(app_->Session()));
  testing::PressCommand(Window(), kIdDefault);
  // The order matters: the plain question comes from the press before the lighting was switched
  // on, the longer one from the press after it.
  EXPECT_EQ(boxes_.questions, (QStringList{Window().Text("MAIN_PROMPT_DEFAULT"),
                                           Window().Text("MAIN_PROMPT_DEFAULT_LIGHTING")}));
}

TEST_F(WindowAccessTest, UnpluggingClosesTheOpenQuestionsWithTheWindow) {
  ASSERT_TRUE(Unplug());
  // This test opens no box itself, so what counts is that closing was requested. Unplug returns
  // once the tray shows the disconnected picture, and both checks follow without a further wait.
  EXPECT_GE(boxes_.closeRequests, 1);
  EXPECT_FALSE(Window().isVisible());
}

TEST_F(WindowAccessTest, TheMenuButtonOffersTheFirmwareUpdateAndTheRateButtonsAreLabelled) {
  QMenu& menu = Window().BackupMenu();
  // Sent by hand because the menu is not popped up; its items are read only after that.
  emit menu.aboutToShow();
  QAction* update = Window().Action(kIdUpdate);
  // The menu must hold the window's own action, so triggering that object is the same as choosing
  // the item.
  ASSERT_TRUE(menu.actions().contains(update));
  EXPECT_TRUE(update->isVisible());
  EXPECT_EQ(update->text(), Window().Text("MENU_4"));
  update->trigger();
  EXPECT_TRUE(app_->Update().isVisible());
  app_->Update().reject();

  QLabel* rate = Window().StaticText(kIdReportRateLabel);
  ASSERT_NE(rate, nullptr);
  EXPECT_TRUE(rate->isVisible());
  EXPECT_FALSE(rate->text().isEmpty());
  for (int id : {kIdReport1, kIdReport2, kIdReport3, kIdReport4, kIdWebSite, kIdWebSocial1,
                 kIdWebSocial2, kIdHelp, kIdMinimize, kIdClose, kIdBackupMenu}) {
    // The id is printed on failure, since the loop gives no other hint which button lacks its
    // tooltip.
    EXPECT_FALSE(Window().CommandButton(id)->TooltipText().isEmpty()) << id;
  }
}

}  // namespace
}  // namespace vardex::ui
