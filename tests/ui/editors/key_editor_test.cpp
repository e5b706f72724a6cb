// The key editor's pages, capture, Apply and opening rules against the tray utility and a
// simulated keyboard.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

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
constexpr int kRowG9 = 264;

QString KeyNameText(KeyEditor& editor) {
  return static_cast<QLineEdit*>(editor.Control(kIdKeyName))->text();
}

TEST_F(EditorTest, CapturedKeyIsStoredAndAKeyOnItsOwnButtonIsDefault) {
  ASSERT_TRUE(Editor().Begin(kControlA));
  EXPECT_EQ(Editor().Page(), kPageCleared);
  EXPECT_TRUE(Editor().Capture().Active());
  EXPECT_FALSE(Editor().Dirty());
  SendKey(Focus(), kEvB, true, 10);
  SendKey(Focus(), kEvB, false, 20);
  EXPECT_EQ(Editor().CapturedKey(), 0x30);
  EXPECT_EQ(KeyNameText(Editor()), "B");
  EXPECT_TRUE(Editor().Dirty());
  Editor().OnCommand(kIdEditorOk);
  EXPECT_FALSE(Editor().IsOpen());
  EXPECT_FALSE(Editor().Capture().Active());
  EXPECT_EQ(Record(kRowA), (KeyAssignment{2, 0, 0x30, 0, 0}));
  EXPECT_TRUE(Window().ApplyEnabled());
  EXPECT_TRUE(Window().KeyView().PartLit(kControlA));

  ASSERT_TRUE(Editor().Begin(kControlA));
  EXPECT_EQ(Editor().Page(), kPageSingleKey);
  EXPECT_EQ(KeyNameText(Editor()), "B");
  SendKey(Focus(), kEvA, true, 30);
  Editor().OnCommand(kIdEditorOk);
  EXPECT_EQ(Record(kRowA).kind, 0);
  EXPECT_FALSE(Window().KeyView().PartLit(kControlA));
}

TEST_F(EditorTest, RepeatsReleasesAndMultimediaKeysAreNotCaptured) {
  ASSERT_TRUE(Editor().Begin(kControlA));
  ArrivalCounter spy;
  Focus()->installEventFilter(&spy);
  SendKey(Focus(), kEvB, true, 10, /*autoRepeat=*/true);
  SendKey(Focus(), kEvB, false, 20);
  EXPECT_EQ(Editor().CapturedKey(), 0);
  EXPECT_EQ(spy.keys, 0);  // consumed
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
  Editor().OnCommand(kIdClear);
  EXPECT_EQ(Editor().Page(), kPageCleared);
  EXPECT_TRUE(KeyNameText(Editor()).isEmpty());
  Editor().OnCommand(kIdEditorOk);
  EXPECT_EQ(Record(kRowA).kind, 0);
}

TEST_F(EditorTest, WindowsKeyInMouseModeShowsItsNameButStoresTheMouseAction) {
  ASSERT_TRUE(Editor().Begin(kControlA));
  static_cast<QCheckBox*>(Editor().Control(kIdMouseBox))->click();
  EXPECT_FALSE(Editor().KeyboardMode());
  SendKey(Focus(), kEvLeftMeta, true, 10);
  EXPECT_EQ(Editor().CapturedKey(), 0x15B);
  EXPECT_EQ(KeyNameText(Editor()), "Left Win");
  EXPECT_FALSE(Editor().KeyboardMode());
  Editor().OnCommand(kIdEditorOk);
  EXPECT_EQ(Record(kRowA), (KeyAssignment{2, 0, 0x171, 0, 0}));
}

TEST_F(EditorTest, OpensOnTheMacroPageWithItsMacroAndInMouseModeWithItsEntry) {
  InstallMacros({Macro(u"One", 1), Macro(u"Two", 2)});
  SetRecord(kRowA, {4, 3, 2, 0, 0});
  ASSERT_TRUE(Editor().Begin(kControlA));
  EXPECT_EQ(Editor().Page(), kPageMacro);
  EXPECT_EQ(Macros().ChosenIndex(), 1);
  EXPECT_FALSE(Editor().Capture().Active());
  EXPECT_TRUE(Macros().Control(kIdStepList)->isVisible());
  EXPECT_FALSE(Editor().Control(kIdKeyName)->isVisible());
  Editor().OnCommand(kIdEditorCancel);

  SetRecord(kRowA, {2, 0, 0x172, 0, 0});
  ASSERT_TRUE(Editor().Begin(kControlA));
  EXPECT_EQ(Editor().Page(), kPageSingleKey);
  EXPECT_FALSE(Editor().KeyboardMode());
  EXPECT_EQ(static_cast<QComboBox*>(Editor().Control(kIdMouseList))->currentIndex(), 1);
  Editor().OnCommand(kIdEditorCancel);
  EXPECT_EQ(Record(kRowA), (KeyAssignment{2, 0, 0x172, 0, 0}));  // Cancel stores nothing
}

TEST_F(EditorTest, MacroOnlyOkAssignsTheChosenMacroOrDefaultToTheNinthExtraKey) {
  ASSERT_TRUE(Editor().Begin(ui::kIdG9));
  EXPECT_TRUE(Editor().MacroOnly());
  EXPECT_EQ(Editor().RecordRow(), kRowG9);
  EXPECT_FALSE(Editor().Control(kIdPageKey)->isEnabled());
  EXPECT_FALSE(Editor().Control(kIdClear)->isEnabled());
  Editor().OnCommand(kIdEditorOk);
  EXPECT_EQ(Record(kRowG9), (KeyAssignment{0, 0x0309, 0, 0, 0}));

  InstallMacros({Macro(u"One", 1), Macro(u"Two", 7)});
  ASSERT_TRUE(Editor().Begin(ui::kIdG9));
  EXPECT_EQ(Macros().ChosenIndex(), 0);
  static_cast<QComboBox*>(Macros().Control(kIdMacroList))->setCurrentIndex(1);
  Editor().OnCommand(kIdEditorOk);
  EXPECT_EQ(Record(kRowG9), (KeyAssignment{4, 1, 7, 0, 0}));
}

TEST_F(EditorTest, PagesStoreTheirKindAndTheMultimediaPageStopsARecording) {
  ASSERT_TRUE(Editor().Begin(kControlG1));
  Editor().OnCommand(kIdPageMacro);
  Macros().OnAdd();
  Macros().OnRecordButton();
  EXPECT_TRUE(Macros().Recording());
  EXPECT_TRUE(Editor().Capture().Active());
  Editor().OnCommand(kIdPageMedia);
  EXPECT_FALSE(Macros().Recording());
  EXPECT_FALSE(Editor().Capture().Active());
  static_cast<QComboBox*>(Editor().Control(kIdMediaList))->setCurrentIndex(6);
  ASSERT_TRUE(Editor().Apply());
  EXPECT_EQ(Record(256), (KeyAssignment{7, 0x0301, 6, 0, 0}));
  Editor().OnCommand(kIdPageFunction);
  static_cast<QComboBox*>(Editor().Control(kIdFunctionList))->setCurrentIndex(9);
  Editor().OnCommand(kIdEditorOk);
  EXPECT_EQ(Record(256), (KeyAssignment{8, 0x0301, 9, 0, 0}));
  ASSERT_EQ(Model().macros.Count(), 1u);  // the added macro was committed
  EXPECT_EQ(Model().macros.Records()[0].name, u"Macro1");
}

TEST_F(EditorTest, ApplyWithoutAKnownProfileStoresNothing) {
  ASSERT_TRUE(Editor().Begin(kControlA));
  SendKey(Focus(), kEvB, true, 10);
  const int profile = Profile();
  app_->Session().Active().Forget();
  EXPECT_FALSE(Editor().Apply());
  ASSERT_EQ(boxes_.messages.size(), 1) << boxes_.messages.join("|").toStdString();
  EXPECT_EQ(boxes_.messages[0], Window().Text("APPLY_PROMPT"));
  app_->Session().Active().Set(profile);
  EXPECT_EQ(Record(kRowA).kind, 0);
  EXPECT_TRUE(Editor().IsOpen());
}

TEST_F(EditorTest, KeyClickRunsTheEditorModallyAndOtherControlsAreRefused) {
  EXPECT_EQ(Editor().OpenKeyEditor(ui::kIdApply), ui::kNotAKey);
  EXPECT_FALSE(Editor().isVisible());
  bool wasOpen = false;
  QTimer::singleShot(0, [&] {
    wasOpen = Window().KeyEditorDialog().IsOpen() && Editor().isModal();
    Window().CloseKeyboardDialogs();  // the main window brings its dialogs down
  });
  Window().KeyView().Click(kControlA);
  EXPECT_TRUE(wasOpen);
  EXPECT_FALSE(Editor().IsOpen());
  EXPECT_FALSE(Window().KeyEditorDialog().IsOpen());
}

TEST_F(EditorTest, OnScreenKeyboardStartsOnceOrSaysThereIsNone) {
  ASSERT_TRUE(Editor().Begin(kControlA));
  // The fixture's editor looks at this machine; the decision itself is covered below.
  Editor().OnCommand(kIdOnScreenKeyboard);
  EXPECT_LE(boxes_.messages.size() + shell_.started.size(), 1u);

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
  installed.isRunning = [](std::string_view name) { return name == "onboard"; };
  EXPECT_EQ(platform::qt::StartOnScreenKeyboard(shell, installed),
            platform::qt::OnScreenKeyboardResult::AlreadyRunning);
  EXPECT_EQ(shell.started.size(), 1u);
}

}  // namespace
}  // namespace vardex::ui::editors
