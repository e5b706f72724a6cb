// The macro section: recording with real and fixed delays, the step cells, the cycle count and
// the macro list's names, deletion and limit.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "editor_fixture.h"
#include "ui/editors/step_cell_delegate.h"

namespace vardex::ui::editors {
namespace {

using hostmodel::MacroAction;

// Sends key events with chosen evdev codes and timestamps to the step list of an open editor and
// compares the resulting steps. A step is {delay, key id, direction}, where direction 0 is a press
// and 1 a release, and its delay is the time until the next step. Macros have to be installed
// before the page is opened, because opening adds one only when there is none. Edits stay in the
// editor's working list until OK, after which the tests read them from the model.
constexpr int kControlG2 = 1001;

class MacroEditorTest : public EditorTest {
 protected:
  // The editor on the macro page with one new, chosen macro (or the library's first).
  void OpenMacroPage(bool realDelays) {
    ASSERT_TRUE(Editor().Begin(kControlG2));
    Click(EditorControl::PageMacro);
    if (Macros().MacroCount() == 0) Click(EditorControl::MacroAdd);
    // The button toggles, so it is clicked only when the current mode differs from the wanted one;
    // mode 1 means real delays.
    if ((Macros().RecordDelayMode() == 1) != realDelays) Click(EditorControl::RecordDelay);
  }
  QWidget* Target() { return Macros().Control(EditorControl::StepList); }
  // Both times are absolute milliseconds on the clock that StartRecording is given, not durations.
  void Tap(uint32_t evdev, uint64_t down, uint64_t up) {
    SendKey(Target(), evdev, true, down);
    SendKey(Target(), evdev, false, up);
  }
};

TEST_F(MacroEditorTest, OneTapWithRealDelaysGivesThePressTheHoldTime) {
  OpenMacroPage(true);
  StartRecording(1000);
  ASSERT_TRUE(Macros().Recording());
  Tap(kEvA, 1100, 1180);
  // The press gets 1180 - 1100 = 80. The 100 ms between the start and the first press are stored
  // nowhere, as no row stands before it, and the last row has no successor, so it gets 0.
  EXPECT_EQ(Steps(), (std::vector<MacroAction>{{80, 0x1E, 0}, {0, 0x1E, 1}}));
  EXPECT_EQ(Macros().SelectedStep(), 1);
  EXPECT_TRUE(Editor().Dirty());
  Click(EditorControl::Record);
  EXPECT_FALSE(Macros().Recording());
}

TEST_F(MacroEditorTest, FixedDelaysGiveFiftyAndTheLastRowZero) {
  OpenMacroPage(false);
  StartRecording(1000);
  SendKey(Target(), kEvA, true, 1003);
  SendKey(Target(), kEvB, true, 1500);
  SendKey(Target(), kEvA, false, 1501);
  SendKey(Target(), kEvB, false, 9000);
  // The real gaps are 497, 1 and 7499 ms, yet each row but the last gets 50. The rows keep the
  // order of arrival even where the two keys overlap.
  EXPECT_EQ(Steps(),
            (std::vector<MacroAction>{{50, 0x1E, 0}, {50, 0x30, 0}, {50, 0x1E, 1}, {0, 0x30, 1}}));
}

TEST_F(MacroEditorTest, HeldKeysRecordOnePressAndWindowsKeysAreRecordedToo) {
  OpenMacroPage(true);
  StartRecording(0);
  SendKey(Target(), kEvA, true, 100);
  // Thirteen release and press pairs marked as auto-repeat, from 600 to 996. None may leave a row
  // or shorten the hold.
  for (uint64_t t = 600; t < 1000; t += 33) {
    SendKey(Target(), kEvA, false, t, true);
    SendKey(Target(), kEvA, true, t, true);
  }
  SendKey(Target(), kEvA, false, 1000);
  SendKey(Target(), kEvLeftMeta, true, 1100);
  // This one carries no auto-repeat mark, so it has to be recognised by the key being down
  // already.
  SendKey(Target(), kEvLeftMeta, true, 1130);  // the same Windows key again: a repeat
  SendKey(Target(), kEvLeftMeta, false, 1200);
  // A is held from 100 to 1000, giving 900; the left Windows key goes down 100 ms later and is
  // held from 1100 to 1200, again 100.
  EXPECT_EQ(Steps(), (std::vector<MacroAction>{
                         {900, 0x1E, 0}, {100, 0x1E, 1}, {100, 0x15B, 0}, {0, 0x15B, 1}}));
}

TEST_F(MacroEditorTest, RecordingAfterASelectedRowInsertsThere) {
  InstallMacros({Macro(u"Steps", 1, {{10, 0x1E, 0}, {20, 0x1E, 1}, {30, 0x30, 0}})});
  OpenMacroPage(true);
  ASSERT_EQ(Steps().size(), 3u);
  // The selected row decides where the recording goes: new rows follow it, and its own delay is
  // rewritten.
  Macros().SelectStep(1);
  StartRecording(1000);
  Tap(kEvC, 1250, 1300);
  // Row 1 gets the wait from the start to the first press, 1250 - 1000 = 250, in place of its 20.
  // The new press gets 1300 - 1250 = 50, the last new row takes over the displaced 20, and the old
  // third row moves down unchanged.
  EXPECT_EQ(Steps(),
            (std::vector<MacroAction>{
                {10, 0x1E, 0}, {250, 0x1E, 1}, {50, 0x2E, 0}, {20, 0x2E, 1}, {30, 0x30, 0}}));
}

TEST_F(MacroEditorTest, MultimediaKeysPassWhilePrintScreenGetsItsPress) {
  OpenMacroPage(true);
  StartRecording(0);
  ArrivalCounter arrivals;
  Target()->installEventFilter(&arrivals);
  Tap(kEvVolumeUp, 10, 20);
  EXPECT_TRUE(Steps().empty());
  // The press and the release of the volume key both reach the widget, and no step is made of
  // them.
  EXPECT_EQ(arrivals.keys, 2);
  Tap(kEvSysRq, 100, 160);
  // The count stays at 2: Print Screen is taken for the recording before the widget sees it.
  EXPECT_EQ(arrivals.keys, 2);
  Target()->removeEventFilter(&arrivals);
  ASSERT_EQ(Steps().size(), 2u);
  EXPECT_EQ(Steps()[0].key, 0x137);
  EXPECT_EQ(Steps()[0].direction, 0);
  EXPECT_EQ(Steps()[1].key, 0x137);
  EXPECT_EQ(Steps()[1].direction, 1);
}

TEST_F(MacroEditorTest, TypedDelaysAndCycleCountsAreCorrected) {
  InstallMacros({Macro(u"Steps", 1, {{10, 0x1E, 0}, {20, 0x1E, 1}})});
  OpenMacroPage(true);
  auto* view = static_cast<QTableView*>(Target());
  StepCellDelegate& delegate = *static_cast<StepCellDelegate*>(view->itemDelegate());
  const QModelIndex delay = Macros().Steps().index(0, kStepColumnDelay);
  struct Case {
    const char* typed;
    uint32_t stored;
    int messages;
  };
  // Values above the limit become 40000 with one message, 1234 is silently cut down to whole tens,
  // and an empty field means 0. The empty case comes last, so 0 is the delay that OK stores below.
  for (const Case& c : {Case{"123456", 40000, 1}, Case{"1234", 1230, 0}, Case{"", 0, 0}}) {
    // Cleared for each case so that the count covers that case alone.
    boxes_.messages.clear();
    // The delegate is called directly and not through the view, so the test owns the editor widget
    // and has to delete it.
    std::unique_ptr<QWidget> editor(delegate.createEditor(view->viewport(), {}, delay));
    static_cast<QLineEdit*>(editor.get())->setText(c.typed);
    delegate.setModelData(editor.get(), &Macros().Steps(), delay);
    EXPECT_EQ(Steps()[0].delay, c.stored) << c.typed;
    EXPECT_EQ(boxes_.messages.size(), c.messages) << c.typed;
  }
  EXPECT_EQ(boxes_.messages.value(0), QString());
  const QModelIndex key = Macros().Steps().index(1, kStepColumnKey);
  std::unique_ptr<QWidget> picker(delegate.createEditor(view->viewport(), {}, key));
  delegate.setEditorData(picker.get(), key);
  EXPECT_EQ(static_cast<QComboBox*>(picker.get())->currentIndex(), 0);  // list code of A
  // The picker works in list positions while the step holds key ids: position 1 has to come back
  // as 0x30.
  static_cast<QComboBox*>(picker.get())->setCurrentIndex(1);
  delegate.setModelData(picker.get(), &Macros().Steps(), key);
  EXPECT_EQ(Steps()[1].key, 0x30);

  auto* cycles = static_cast<QLineEdit*>(Macros().Control(EditorControl::Cycles));
  for (const auto& [typed, shown] : {std::pair{"0", "1"}, {"300", "255"}, {"42", "42"}}) {
    // keyClicks adds to what is there, so the field is emptied before the next number is typed.
    cycles->clear();
    // The field corrects itself while being typed in, with no Enter or loss of focus, and stays
    // within 1 to 255. 42 comes last and is the count that OK stores.
    QTest::keyClicks(cycles, typed);
    EXPECT_EQ(cycles->text(), shown) << typed;
  }
  Click(EditorControl::Ok);
  ASSERT_EQ(Model().macros.Count(), 1u);
  EXPECT_EQ(Model().macros.Records()[0].cycles, 42);
  EXPECT_EQ(Model().macros.Records()[0].steps[0].delay, 0u);
}

// An open delay edit stops a recording when it starts, and OK takes its value.
TEST_F(MacroEditorTest, AnOpenDelayEditStopsRecordingAndIsTakenByOk) {
  InstallMacros({Macro(u"Steps", 1, {{10, 0x1E, 0}, {20, 0x1E, 1}})});
  OpenMacroPage(true);
  Click(EditorControl::Record);
  ASSERT_TRUE(Macros().Recording());
  auto& view = static_cast<QTableView&>(*Target());
  // Opening the cell editor is itself what ends the recording; nothing has been typed yet.
  view.edit(Macros().Steps().index(0, kStepColumnDelay));
  EXPECT_FALSE(Macros().Recording());
  auto* edit = view.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->setText("75");
  Click(EditorControl::Ok);
  ASSERT_EQ(Model().macros.Count(), 1u);
  // OK commits the cell that is still open and applies the same rule as a closed edit: 75 is cut
  // down to 70.
  EXPECT_EQ(Model().macros.Records()[0].steps[0].delay, 70u);
}

// The name counter lives as long as the editor: 0 at the first opening here.
TEST_F(MacroEditorTest, GeneratedNamesSkipNamesThatBeginWithThem) {
  InstallMacros({Macro(u"Macro10", 1)});
  OpenMacroPage(true);
  Click(EditorControl::MacroAdd);
  // The counter first offers "Macro1", but "Macro10" begins with that, so the next number is
  // taken.
  EXPECT_EQ(Macros().Working().back().name, u"Macro2");

  auto* list = static_cast<QComboBox*>(Macros().Control(EditorControl::MacroList));
  list->lineEdit()->selectAll();
  QTest::keyClicks(list->lineEdit(), "Fast");
  EXPECT_EQ(Macros().Working().back().name, u"Fast");
  EXPECT_EQ(list->itemText(1), "Fast");
  list->lineEdit()->selectAll();
  QTest::keyClick(list->lineEdit(), Qt::Key_M);  // "m" begins "Macro10": generated instead
  // The comparison ignores case. The counter stood at 2 after the first name, so the replacement
  // is "Macro3" and not "Macro2" again.
  EXPECT_EQ(Macros().Working().back().name, u"Macro3");
  EXPECT_EQ(list->lineEdit()->text(), "Macro3");
  Click(EditorControl::Cancel);

  InstallMacros({Macro(u"Macro1", 1), Macro(u"Macro2", 2), Macro(u"Macro3", 3)});
  OpenMacroPage(true);
  Click(EditorControl::MacroAdd);
  EXPECT_EQ(Macros().Working().back().name, u"Macro4");
  EXPECT_EQ(Macros().Working().back().id, 4);
}

TEST_F(MacroEditorTest, DeletingAsksOnlyForAStoredMacroThatAKeyUses) {
  InstallMacros({Macro(u"Used", 1), Macro(u"Free", 2)});
  // Makes key 0x1E use macro 1, "Used"; no key refers to macro 2.
  SetRecord(0x1E, {4, 1, 1, 0, 0});
  OpenMacroPage(true);
  Click(EditorControl::MacroAdd);  // new, id 3
  Click(EditorControl::MacroDelete);
  EXPECT_TRUE(boxes_.questions.isEmpty());
  EXPECT_EQ(Macros().MacroCount(), 2);
  // With the last entry gone, the choice falls back to the one before it, so the next click
  // deletes "Free".
  EXPECT_EQ(Macros().ChosenIndex(), 1);
  Click(EditorControl::MacroDelete);  // "Free": no key uses it
  EXPECT_TRUE(boxes_.questions.isEmpty());
  boxes_.answers = {false};
  Click(EditorControl::MacroDelete);  // "Used"
  EXPECT_EQ(boxes_.questions.size(), 1);
  EXPECT_EQ(Macros().MacroCount(), 1);
  // Already set at this point, although the question was answered with no and the macro is still
  // in the list.
  EXPECT_TRUE(Model().macroDeletedInUse);
  boxes_.answers = {true};
  Click(EditorControl::MacroDelete);
  EXPECT_EQ(Macros().MacroCount(), 0);
  // -1 stands for no chosen macro; with nothing to record into, the record button is disabled.
  EXPECT_EQ(Macros().ChosenIndex(), -1);
  EXPECT_FALSE(Macros().Control(EditorControl::Record)->isEnabled());
}

TEST_F(MacroEditorTest, TheHundredAndFirstMacroIsRefused) {
  std::vector<hostmodel::MacroRecord> hundred;
  // Fills the list exactly to the limit with distinct ids and names: id 1 is "Mb1" and id 26 is
  // "Ma26".
  for (uint16_t id = 1; id <= 100; ++id)
    hundred.push_back(
        Macro(u"M" + std::u16string(1, u'a' + id % 26) + QString::number(id).toStdU16String(), id));
  InstallMacros(std::move(hundred));
  OpenMacroPage(true);
  Click(EditorControl::MacroAdd);
  // The refused click leaves the list as it was and shows a single message.
  EXPECT_EQ(Macros().MacroCount(), 100);
  ASSERT_EQ(boxes_.messages.size(), 1);
  EXPECT_EQ(boxes_.messages[0], "No more macros can be made: the limit is 100.");
}

}  // namespace
}  // namespace vardex::ui::editors
