// The key editor's pages, capture, Apply and opening rules against the tray utility and a
// simulated keyboard.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>

#include "editor_fixture.h"
#include "skin/qt/picture_button.h"
#include "ui/main/control_ids.h"
#include "ui/main/key_table.h"
#include "ui/main/keyboard_view.h"

namespace vardex::ui::editors {
namespace {

using hostmodel::AssignmentKind;
using hostmodel::KeyAssignment;

constexpr int kControlA = 1058;  // key A, key id 0x1E
constexpr int kRowA = 0x1E;
constexpr int kControlG1 = 1000;
// Rows of the extra keys lie above those of the ordinary ones: the tests below use 256 for G1 and
// 264 for G9.
constexpr int kRowG9 = 264;

// The cast is unchecked, so the KeyName control has to remain a QLineEdit.
QString KeyNameText(KeyEditor& editor) {
  return static_cast<QLineEdit*>(editor.Control(EditorControl::KeyName))->text();
}

TEST_F(EditorTest, CapturedKeyIsStoredAndAKeyOnItsOwnButtonIsDefault) {
  ASSERT_TRUE(Editor().Begin(kControlA));
  // No record has been written for key A yet, so the editor opens as Default, with the capture
  // already listening and nothing to save.
  EXPECT_EQ(Editor().Kind(), AssignmentKind::Default);
  EXPECT_TRUE(Editor().Capture().Active());
  EXPECT_FALSE(Editor().Dirty());
  SendKey(Focus(), kEvB, true, 10);
  SendKey(Focus(), kEvB, false, 20);
  // The captured value is a key id, not an evdev code. For B the two agree (48 is 0x30), but for
  // others they don't: left Win is evdev 125 and id 0x15B, Print Screen is evdev 99 and id 0x137.
  EXPECT_EQ(Editor().CapturedKey(), 0x30);
  EXPECT_EQ(KeyNameText(Editor()), "B");
  EXPECT_TRUE(Editor().Dirty());
  Click(EditorControl::Ok);
  EXPECT_FALSE(Editor().IsOpen());
  EXPECT_FALSE(Editor().Capture().Active());
  EXPECT_EQ(Record(kRowA), (KeyAssignment{2, 0, 0x30, 0, 0}));
  EXPECT_TRUE(Window().ApplyEnabled());
  EXPECT_TRUE(Window().KeyView().PartLit(kControlA));

  ASSERT_TRUE(Editor().Begin(kControlA));
  EXPECT_EQ(Editor().Kind(), AssignmentKind::SingleKey);
  EXPECT_EQ(KeyNameText(Editor()), "B");
  // A on its own button means no assignment, so OK writes kind 0 rather than a single key 0x1E,
  // and the key's part goes dark again. The capture takes the press; no release is needed before
  // OK.
  SendKey(Focus(), kEvA, true, 30);
  Click(EditorControl::Ok);
  EXPECT_EQ(Record(kRowA).kind, 0);
  EXPECT_FALSE(Window().KeyView().PartLit(kControlA));
}

TEST_F(EditorTest, RepeatsReleasesAndMultimediaKeysAreNotCaptured) {
  ASSERT_TRUE(Editor().Begin(kControlA));
  ArrivalCounter spy;
  Focus()->installEventFilter(&spy);
  // A marked repeat and a lone release assign nothing, yet the editor consumes both, so the spy
  // behind its filter counts none.
  SendKey(Focus(), kEvB, true, 10, /*autoRepeat=*/true);
  SendKey(Focus(), kEvB, false, 20);
  EXPECT_EQ(Editor().CapturedKey(), 0);
  EXPECT_EQ(spy.keys, 0);  // consumed
  // A multimedia key is neither captured nor consumed: its press and its release both reach the
  // field, which makes two.
  SendKey(Focus(), kEvVolumeUp, true, 30);
  SendKey(Focus(), kEvVolumeUp, false, 40);
  EXPECT_EQ(Editor().CapturedKey(), 0);
  EXPECT_EQ(spy.keys, 2);                 // passed on
  SendKey(Focus(), kEvSysRq, false, 50);  // Print Screen counts on any event
  EXPECT_EQ(Editor().CapturedKey(), 0x137);
  Focus()->removeEventFilter(&spy);
}

TEST_F(EditorTest, ClearThenOkGivesTheKeyItsOwnFunctionBack) {
  SetRecord(kRowA, {2, 0, 0x30, 0, 0});
  ASSERT_TRUE(Editor().Begin(kControlA));
  // Clear changes only what the editor shows; the record is written by OK. The button test below
  // checks that Cancel after Clear leaves the record as it was.
  Click(EditorControl::Clear);
  EXPECT_EQ(Editor().Kind(), AssignmentKind::Default);
  EXPECT_TRUE(KeyNameText(Editor()).isEmpty());
  Click(EditorControl::Ok);
  EXPECT_EQ(Record(kRowA).kind, 0);
}

TEST_F(EditorTest, WindowsKeyInMouseModeShowsItsNameButStoresTheMouseAction) {
  ASSERT_TRUE(Editor().Begin(kControlA));
  Click(EditorControl::MouseBox);
  EXPECT_FALSE(Editor().KeyboardMode());
  SendKey(Focus(), kEvLeftMeta, true, 10);
  // The capture still records the Windows key and shows its name, but it doesn't switch the editor
  // to keyboard mode. OK goes by the mode, so it stores the mouse list's value 0x171 and not
  // 0x15B. Both kinds of value share record kind 2.
  EXPECT_EQ(Editor().CapturedKey(), 0x15B);
  EXPECT_EQ(KeyNameText(Editor()), "Left Win");
  EXPECT_FALSE(Editor().KeyboardMode());
  Click(EditorControl::Ok);
  EXPECT_EQ(Record(kRowA), (KeyAssignment{2, 0, 0x171, 0, 0}));
}

TEST_F(EditorTest, OpensOnTheMacroPageWithItsMacroAndInMouseModeWithItsEntry) {
  InstallMacros({Macro(u"One", 1), Macro(u"Two", 2)});
  // The macro is found by the id in the third field, here 2, which is the second macro in the list
  // and so index 1.
  SetRecord(kRowA, {4, 3, 2, 0, 0});
  ASSERT_TRUE(Editor().Begin(kControlA));
  EXPECT_EQ(Editor().Page(), EditorPage::Macro);
  EXPECT_EQ(Macros().ChosenIndex(), 1);
  // On the macro page the capture listens only while a recording runs, so opening the page leaves
  // it off.
  EXPECT_FALSE(Editor().Capture().Active());
  EXPECT_TRUE(Macros().Control(EditorControl::StepList)->isVisible());
  EXPECT_FALSE(Editor().Control(EditorControl::KeyName)->isVisible());
  Click(EditorControl::Cancel);

  SetRecord(kRowA, {2, 0, 0x172, 0, 0});
  ASSERT_TRUE(Editor().Begin(kControlA));
  EXPECT_EQ(Editor().Kind(), AssignmentKind::SingleKey);
  EXPECT_FALSE(Editor().KeyboardMode());
  // Mouse actions are single-key records with values of their own: 0x172 selects entry 1, while
  // the untouched list in the test above stores 0x171.
  EXPECT_EQ(static_cast<QComboBox*>(Editor().Control(EditorControl::MouseList))->currentIndex(), 1);
  Click(EditorControl::Cancel);
  EXPECT_EQ(Record(kRowA), (KeyAssignment{2, 0, 0x172, 0, 0}));  // Cancel stores nothing
}

TEST_F(EditorTest, MacroOnlyOkAssignsTheChosenMacroOrDefaultToTheNinthExtraKey) {
  ASSERT_TRUE(Editor().Begin(ui::kIdG9));
  EXPECT_TRUE(Editor().MacroOnly());
  EXPECT_EQ(Editor().RecordRow(), kRowG9);
  EXPECT_FALSE(Editor().Control(EditorControl::PageKey)->isEnabled());
  EXPECT_FALSE(Editor().Control(EditorControl::Clear)->isEnabled());
  // The library is empty, so there is no macro to assign and OK writes the default record for the
  // key, which carries 0x0309 in its second field.
  Click(EditorControl::Ok);
  EXPECT_EQ(Record(kRowG9), (KeyAssignment{0, 0x0309, 0, 0, 0}));

  InstallMacros({Macro(u"One", 1), Macro(u"Two", 7)});
  ASSERT_TRUE(Editor().Begin(ui::kIdG9));
  // With macros in the library this opening preselects the first one although the record is a
  // default. An ordinary key whose record is not a macro starts with none chosen.
  EXPECT_EQ(Macros().ChosenIndex(), 0);
  static_cast<QComboBox*>(Macros().Control(EditorControl::MacroList))->setCurrentIndex(1);
  Click(EditorControl::Ok);
  // Id 7 is stored, not list index 1.
  EXPECT_EQ(Record(kRowG9), (KeyAssignment{4, 1, 7, 0, 0}));
}

TEST_F(EditorTest, PagesStoreTheirKindAndTheMultimediaPageStopsARecording) {
  ASSERT_TRUE(Editor().Begin(kControlG1));
  Click(EditorControl::PageMacro);
  Click(EditorControl::MacroAdd);
  Click(EditorControl::Record);
  EXPECT_TRUE(Macros().Recording());
  // Recording reads keys through the same capture as the key page, so the capture has to be active
  // while it runs and off again once the page change has ended it.
  EXPECT_TRUE(Editor().Capture().Active());
  Click(EditorControl::PageMedia);
  EXPECT_FALSE(Macros().Recording());
  EXPECT_FALSE(Editor().Capture().Active());
  static_cast<QComboBox*>(Editor().Control(EditorControl::MediaList))->setCurrentIndex(6);
  Click(EditorControl::Ok);
  // 256 is the row of G1. The kind comes from the page that is open at OK (7 for multimedia, 8 for
  // functions), the value is the list index, and 0x0301 stays in the second field in both cases.
  EXPECT_EQ(Record(256), (KeyAssignment{7, 0x0301, 6, 0, 0}));
  ASSERT_TRUE(Editor().Begin(kControlG1));
  EXPECT_EQ(Editor().Page(), EditorPage::Media);
  Click(EditorControl::PageFunction);
  static_cast<QComboBox*>(Editor().Control(EditorControl::FunctionList))->setCurrentIndex(9);
  Click(EditorControl::Ok);
  EXPECT_EQ(Record(256), (KeyAssignment{8, 0x0301, 9, 0, 0}));
  ASSERT_EQ(Model().macros.Count(), 1u);  // the added macro was committed
  EXPECT_EQ(Model().macros.Records()[0].name, u"Macro1");
}

TEST_F(EditorTest, ApplyWithoutAKnownProfileStoresNothing) {
  ASSERT_TRUE(Editor().Begin(kControlA));
  SendKey(Focus(), kEvB, true, 10);
  // Profile reads the session's active profile, and Record depends on it. The number is kept here
  // because it can't be asked for once the session has forgotten it.
  const int profile = Profile();
  app_->Session().Active().Forget();
  Click(EditorControl::Ok);
  ASSERT_EQ(boxes_.messages.size(), 1) << boxes_.messages.join("|").toStdString();
  EXPECT_EQ(boxes_.messages[0], Window().Text("APPLY_PROMPT"));
  // The profile has to be back before Record can look up the row. The editor stays open after the
  // refusal, so the captured key is still there for another try.
  app_->Session().Active().Set(profile);
  EXPECT_EQ(Record(kRowA).kind, 0);
  EXPECT_TRUE(Editor().IsOpen());
}

TEST_F(EditorTest, KeyClickRunsTheEditorModallyAndOtherControlsAreRefused) {
  // The apply button's id belongs to no key, so the editor refuses it by its return value and
  // never appears.
  EXPECT_EQ(Editor().OpenKeyEditor(ui::kIdApply), ui::kNotAKey);
  EXPECT_FALSE(Editor().isVisible());
  bool wasOpen = false;
  // The click below blocks in the editor's modal loop, so the checks made while it is open have to
  // run from a timer inside that loop. Unplugging the keyboard closes the editor; without it the
  // click would not return.
  QTimer::singleShot(0, [&] {
    wasOpen = app_->Session().EditorOpen() && Editor().isModal();
    keyboard_->Unplug();  // the session brings the keyboard's dialogs down
  });
  Window().KeyView().Click(kControlA);
  EXPECT_TRUE(wasOpen);
  EXPECT_FALSE(Editor().IsOpen());
  EXPECT_FALSE(app_->Session().EditorOpen());
}

TEST_F(EditorTest, OnScreenKeyboardStartsOnceOrSaysThereIsNone) {
  // The first function answers whether a program is running, the second where it is installed.
  // Passing them in keeps the result independent of the machine that runs the tests.
  platform::qt::OnScreenKeyboardEnvironment none{
      [](std::string_view) { return false; },
      [](std::string_view) { return std::optional<std::filesystem::path>(); }, "XFCE"};
  testing::ScriptedShell shell;
  EXPECT_EQ(platform::qt::StartOnScreenKeyboard(shell, none),
            platform::qt::OnScreenKeyboardResult::NoneInstalled);
  auto installed = none;
  installed.findProgram = [](std::string_view name) {
    return name == "onboard" ? std::optional<std::filesystem::path>("/usr/bin/onboard")
                             : std::nullopt;
  };
  EXPECT_EQ(platform::qt::StartOnScreenKeyboard(shell, installed),
            platform::qt::OnScreenKeyboardResult::Started);
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0].first, "/usr/bin/onboard");
  // Now the program is both installed and running. The running one wins, and the count of started
  // programs stays at 1.
  installed.isRunning = [](std::string_view name) { return name == "onboard"; };
  EXPECT_EQ(platform::qt::StartOnScreenKeyboard(shell, installed),
            platform::qt::OnScreenKeyboardResult::AlreadyRunning);
  EXPECT_EQ(shell.started.size(), 1u);
}

// Every control of the editor that a user clicks does its command: one left unconnected fails
// here. Each case opens the editor on key A with the record given, prepares, clicks one control
// and looks at what the user then sees (and, for OK and Cancel, at the stored record).
TEST_F(EditorTest, EveryButtonOfTheEditorDoesItsCommand) {
  // Each step is delay, key, direction. The four keys differ, so that a moved or deleted row can
  // be told by its key alone: 0x1E, 0x30, 0x2E, 0x20 in rows 0 to 3.
  InstallMacros({Macro(u"Steps", 1, {{10, 0x1E, 0}, {20, 0x30, 0}, {30, 0x2E, 0}, {40, 0x20, 0}})});
  // An on-screen keyboard to start, the only program on the search path.
  testing::TempFolder programs;
  const std::filesystem::path onboard = programs.Path() / "onboard";
  // An executable file of the right name is enough for the search to find it; the scripted shell
  // notes the start.
  std::ofstream(onboard) << "#!/bin/sh\n";
  std::filesystem::permissions(onboard, std::filesystem::perms::owner_all);
  // The path is saved before it is replaced below, and the destructor puts it back even when a
  // failed ASSERT leaves the test early.
  struct RestorePath {
    QByteArray saved = qgetenv("PATH");
    ~RestorePath() { qputenv("PATH", saved); }
  } restorePath;
  qputenv("PATH", QByteArray::fromStdString(programs.Path().string()));

  const KeyAssignment key{2, 0, 0x30, 0, 0};
  const KeyAssignment mouse{2, 0, 0x172, 0, 0};
  const KeyAssignment media{7, 0, 3, 0, 0};
  const KeyAssignment macro{4, 1, 1, 0, 0};
  const auto visible = [this](EditorControl control) {
    return Editor().Control(control)->isVisible();
  };
  // Steps first waits until no release is held back, and at throws for a missing row, so a list
  // that is too short fails the test instead of reading past its end.
  const auto stepKey = [this](size_t row) { return Steps().at(row).key; };
  // Lives outside the cases because one step writes it and another reads it: prepare notes the
  // mode before the click, effect compares it afterwards.
  int delayMode = -1;
  struct Case {
    EditorControl clicked;
    KeyAssignment record;
    std::function<void()> prepare;
    std::function<bool()> effect;
  };
  // The step cases trace the same four rows. Deleting row 1 moves 0x2E up into row 1; moving row 2
  // to the top or up puts 0x2E in row 0 or 1; moving row 1 down or to the bottom puts 0x30 in row
  // 2 or 3. They depend on macro edits being dropped when the editor closes, since an earlier case
  // deletes the macro they use.
  const Case cases[] = {
      {EditorControl::PageMacro,
       key,
       {},
       [&] { return Editor().Page() == EditorPage::Macro && visible(EditorControl::StepList); }},
      {EditorControl::PageMedia,
       key,
       {},
       [&] { return Editor().Page() == EditorPage::Media && visible(EditorControl::MediaList); }},
      {EditorControl::PageFunction,
       key,
       {},
       [&] {
         return Editor().Page() == EditorPage::Function && visible(EditorControl::FunctionList);
       }},
      {EditorControl::PageKey,
       media,
       {},
       [&] {
         return Editor().Kind() == AssignmentKind::SingleKey && visible(EditorControl::KeyName);
       }},
      {EditorControl::Clear,
       key,
       {},
       [&] {
         return Editor().Kind() == AssignmentKind::Default && KeyNameText(Editor()).isEmpty();
       }},
      {EditorControl::MouseBox, key, {}, [&] { return !Editor().KeyboardMode(); }},
      {EditorControl::KeyboardBox, mouse, {}, [&] { return Editor().KeyboardMode(); }},
      {EditorControl::OnScreenKeyboard,
       key,
       {},
       [&] { return shell_.started.size() == 1 && shell_.started[0].first == onboard; }},
      {EditorControl::Cancel, key, [&] { Click(EditorControl::Clear); },
       [&] { return !Editor().isVisible() && Record(kRowA) == key; }},
      {EditorControl::Ok, key, [&] { Click(EditorControl::Clear); },
       [&] { return !Editor().isVisible() && Record(kRowA).kind == 0; }},
      {EditorControl::MacroAdd, macro, {}, [&] { return Macros().MacroCount() == 2; }},
      {EditorControl::MacroDelete, macro, [&] { boxes_.answers = {true}; },
       [&] { return Macros().MacroCount() == 0 && boxes_.questions.size() == 1; }},
      {EditorControl::Record, macro, {}, [&] { return Macros().Recording(); }},
      {EditorControl::StepDelete, macro, [&] { Macros().SelectStep(1); },
       [&] { return Steps().size() == 3 && stepKey(1) == 0x2E; }},
      {EditorControl::StepClear, macro, [&] { boxes_.answers = {true}; },
       [&] { return Steps().empty(); }},
      {EditorControl::StepTop, macro, [&] { Macros().SelectStep(2); },
       [&] { return stepKey(0) == 0x2E; }},
      {EditorControl::StepUp, macro, [&] { Macros().SelectStep(2); },
       [&] { return stepKey(1) == 0x2E; }},
      {EditorControl::StepDown, macro, [&] { Macros().SelectStep(1); },
       [&] { return stepKey(2) == 0x30; }},
      {EditorControl::StepBottom, macro, [&] { Macros().SelectStep(1); },
       [&] { return stepKey(3) == 0x30; }},
      {EditorControl::RecordDelay, macro, [&] { delayMode = Macros().RecordDelayMode(); },
       [&] { return Macros().RecordDelayMode() != delayMode; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ControlName(c.clicked));
    // The delete case expects exactly one question, so those asked in earlier cases have to go
    // first.
    boxes_.questions.clear();
    // Written anew for each case, because the OK case leaves kind 0 behind.
    SetRecord(kRowA, c.record);
    ASSERT_TRUE(Editor().Begin(kControlA));
    if (c.prepare) c.prepare();
    Click(c.clicked);
    EXPECT_TRUE(c.effect());
    // After OK or Cancel the editor is closed already; for the other cases this ends the opening
    // without storing, so the next Begin starts afresh.
    Editor().CloseIfOpen();
  }
}

// A closed editor keeps no pictures: its background and its buttons' looks go, and the next
// opening draws exactly what the first did, on the key page and on the macro page.
TEST_F(EditorTest, ClosedEditorKeepsNoPicturesAndDrawsTheSameWhenOpenedAgain) {
  const int flashTime = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(0);  // a caret that blinks would tell two grabs apart
  // The button is looked up once, before the first opening: closing drops its pictures but not the
  // widget, so the pointer holds for the whole loop.
  auto* ok = qobject_cast<skin::PictureButton*>(Editor().Control(EditorControl::Ok));
  ASSERT_NE(ok, nullptr);
  for (const EditorControl page : {EditorControl::PageKey, EditorControl::PageMacro}) {
    ASSERT_TRUE(Editor().Begin(kControlA));
    Click(page);
    const QImage first = Editor().grab().toImage();
    // Shows that the button has a picture while the editor is open; otherwise the empty one after
    // closing would prove nothing.
    ASSERT_FALSE(ok->CanvasFor(skin::Look::Normal).isNull());
    Click(EditorControl::Cancel);
    ASSERT_FALSE(Editor().IsOpen());
    EXPECT_FALSE(Editor().IsSkinned());
    EXPECT_TRUE(ok->CanvasFor(skin::Look::Normal).isNull());

    ASSERT_TRUE(Editor().Begin(kControlA));
    Click(page);
    // The second opening has to build all its pictures again, and the comparison is pixel for
    // pixel, so a look that was not restored shows up here.
    EXPECT_EQ(Editor().grab().toImage(), first) << static_cast<int>(page);
    Click(EditorControl::Cancel);
  }
  // The flash time applies to the whole application, so it is put back for the tests that run
  // after this one.
  QApplication::setCursorFlashTime(flashTime);
}

}  // namespace
}  // namespace vardex::ui::editors
