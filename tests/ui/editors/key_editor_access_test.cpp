// The key editor as new users meet it: a fresh opening shows the key's own assignment, the macro
// page stores no macro 0, a held key records once, boxes and lists opened from the editor are
// readable, and a keyboard-only user can leave the key field and the dialog.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <cmath>
#include <string>

#include "editor_fixture.h"
#include "skin/qt/picture_button.h"
#include "ui/editors/key_strokes.h"

namespace vardex::ui::editors {
namespace {

using hostmodel::AssignmentKind;
using hostmodel::KeyAssignment;

// Control ids go to Begin, while Record and SetRecord take the key's row in the record table. For
// key C these are 1073 and 0x2E, and one can't stand in for the other.
constexpr int kControlK = 1065;  // key K
constexpr int kControlC = 1073;  // key C, row 0x2E
constexpr int kRowC = 0x2E;
// Evdev codes without the native offset. SendKey adds the 8 itself; a test that builds its own
// QKeyEvent has to add it, as the Ctrl+Tab test does.
constexpr uint32_t kEvNumLock = 69;
constexpr uint32_t kEvLeftCtrl = 29;
constexpr uint32_t kEvTab = 15;
constexpr uint32_t kEvEscape = 1;

// The cast is unchecked, so the KeyName control has to remain a QLineEdit.
QString KeyNameText(KeyEditor& editor) {
  return static_cast<QLineEdit*>(editor.Control(EditorControl::KeyName))->text();
}

// WCAG's contrast ratio of two colours (1 to 21).
double Contrast(const QColor& a, const QColor& b) {
  // Relative luminance from 0 (black) to 1 (white): each channel is scaled to 0..1, made linear
  // and weighted, and the weights add up to 1.
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) {
      v /= 255.0;
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  // Taking the larger luminance first makes the order of the arguments irrelevant, and 0.05 keeps
  // the divisor above zero. White on black gives 1.05 / 0.05 = 21; two equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Key K is given Num Lock first, so that a capture left over in the editor would show in C's name
// field or be stored by its OK. C has no record of its own and must still have kind 0 afterwards.
TEST_F(EditorTest, AFreshOpeningShowsTheKeysOwnAssignmentNotThePreviousKeys) {
  ASSERT_TRUE(Editor().Begin(kControlK));
  SendKey(Focus(), kEvNumLock, true, 10);
  SendKey(Focus(), kEvNumLock, false, 20);
  ASSERT_FALSE(KeyNameText(Editor()).isEmpty());
  Click(EditorControl::Ok);

  ASSERT_TRUE(Editor().Begin(kControlC));
  EXPECT_TRUE(KeyNameText(Editor()).isEmpty());
  Click(EditorControl::Ok);
  EXPECT_EQ(Record(kRowC).kind, 0);
}

TEST_F(EditorTest, TheMacroPageCannotStoreAMacroUntilOneIsChosen) {
  InstallMacros({Macro(u"First", 3), Macro(u"Second", 7)});
  SetRecord(kRowC, KeyAssignment{2, 0, 0x30, 0, 0});  // a key: the macro page chooses nothing
  ASSERT_TRUE(Editor().Begin(kControlC));
  // The record's kind is a key, so switching the page selects no macro: the chosen index stays
  // negative, and that keeps OK disabled.
  QTest::mouseClick(Editor().Control(EditorControl::PageMacro), Qt::LeftButton);
  ASSERT_EQ(Editor().Page(), EditorPage::Macro);
  ASSERT_LT(Macros().ChosenIndex(), 0);
  auto* ok = qobject_cast<skin::PictureButton*>(Editor().Control(EditorControl::Ok));
  EXPECT_FALSE(ok->isEnabled());
  // A click on the disabled button must change nothing: the editor stays open and the old record
  // stays as it was.
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_TRUE(Editor().IsOpen());
  EXPECT_EQ(Record(kRowC), (KeyAssignment{2, 0, 0x30, 0, 0}));

  auto* list = qobject_cast<QComboBox*>(Macros().Control(EditorControl::MacroList));
  list->setCurrentIndex(1);
  // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so the
  // test emits it to stand for the user's pick.
  emit list->activated(1);
  EXPECT_TRUE(ok->isEnabled());
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_FALSE(Editor().IsOpen());
  EXPECT_EQ(Record(kRowC).Kind(), AssignmentKind::Macro);
  // The record holds the macro's id, 7, and not its list index, 1.
  EXPECT_EQ(Record(kRowC).value, 7u);
}

// A held key records one press and one release with the real hold time, however the window system
// reports the repeat: marked presses, or X11's release/press pairs at one moment.
TEST(MacroRecorderTest, AHeldKeyRecordsOnePressAndOneRelease) {
  struct Stroke {
    bool press;
    uint64_t ms;
    bool autoRepeat;
  };
  struct Case {
    const char* what;
    std::vector<Stroke> strokes;
  };
  const Case cases[] = {
      {"marked repeats",
       {{true, 100, false}, {true, 600, true}, {true, 633, true}, {false, 900, false}}},
      {"split pairs",
       {{true, 100, false},
        {false, 600, false},
        {true, 600, false},
        {false, 633, false},
        {true, 633, false},
        {false, 900, false}}},
      {"marked pairs",
       {{true, 100, false}, {false, 600, true}, {true, 600, true}, {false, 900, false}}},
  };
  // Each case gets a fresh recorder, so no held key or pending release carries over from the case
  // before.
  for (const Case& c : cases) {
    MacroRecorder recorder;
    recorder.Start(0);
    std::vector<hostmodel::MacroAction> steps;
    for (const Stroke& s : c.strokes) {
      platform::qt::KeyStroke stroke = platform::qt::KeyStrokeOf(
          QKeyEvent(s.press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown,
                    Qt::NoModifier, kEvA + 8, 0, 0, QString(), s.autoRepeat));
      // The event built above has no timestamp of its own, so the case's time is set on the
      // stroke. The recorder works out delays and pairs from it.
      stroke.timestampMs = s.ms;
      const auto outcome = recorder.OnStroke(stroke);
      EXPECT_TRUE(outcome.consume) << c.what;
      steps.insert(steps.end(), outcome.steps.begin(), outcome.steps.end());
    }
    // A release may be held back in case a repeat's press follows at once. After the last stroke
    // nothing follows, so Flush has to hand over what is still pending before the steps are
    // counted.
    const auto last = recorder.Flush();
    steps.insert(steps.end(), last.steps.begin(), last.steps.end());
    ASSERT_EQ(steps.size(), 2u) << c.what;
    EXPECT_EQ(steps[0].key, 0x1E);
    EXPECT_EQ(steps[0].direction, hostmodel::kMacroPress) << c.what;
    EXPECT_EQ(steps[1].direction, hostmodel::kMacroRelease) << c.what;
    // Pressed at 100 and finally released at 900 in each case, which makes 800; the repeats in
    // between must not shorten it.
    EXPECT_EQ(steps[1].delay, 800u) << c.what;  // the delay before it: the real hold time
  }
}

// Every English label of every page fits its place: on one line, or in the lines it has.
TEST_F(EditorTest, EveryLabelOfEveryPageFitsItsPlace) {
  // isHidden is true only for a label that was itself hidden, so labels inside a page that is not
  // showing are measured too. Wrapped labels are compared by the height they need at their width,
  // the others by the width of their text.
  const auto check = [&](const char* page) {
    for (QLabel* label : Editor().findChildren<QLabel*>()) {
      if (label->isHidden() || label->text().isEmpty()) continue;
      const QFontMetrics metrics(label->font());
      if (label->wordWrap()) {
        EXPECT_LE(label->heightForWidth(label->width()), label->height())
            << page << " " << label->objectName().toStdString();
      } else {
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width())
            << page << " " << label->objectName().toStdString() << " \""
            << label->text().toStdString() << "\"";
      }
    }
  };
  ASSERT_TRUE(Editor().Begin(kControlC));
  check("key");
  for (EditorControl page :
       {EditorControl::PageMedia, EditorControl::PageFunction, EditorControl::PageMacro}) {
    Click(page);
    check(ControlName(page));
  }
  Editor().CloseIfOpen();
  ASSERT_TRUE(Editor().Begin(kMacroOnlyControl));
  check("macro manager");
}

TEST_F(EditorTest, BoxesAndListsOpenedFromTheEditorAreReadable) {
  ASSERT_TRUE(Editor().Begin(kControlC));
  QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("Delete it anyway?"),
                  QMessageBox::Yes | QMessageBox::No, &Editor());
  // The box is never shown, so its style has to be applied by hand before its palette can be read.
  box.ensurePolished();
  QLabel* text = nullptr;
  // A message box can hold more labels than its text, such as the icon, so the right one is found
  // by its content.
  for (QLabel* label : box.findChildren<QLabel*>()) {
    if (label->text() == box.text()) text = label;
  }
  ASSERT_NE(text, nullptr);
  text->ensurePolished();
  // 4.5 is the WCAG minimum for text of normal size.
  EXPECT_GE(
      Contrast(text->palette().color(QPalette::WindowText), box.palette().color(QPalette::Window)),
      4.5);
  for (EditorControl control :
       {EditorControl::MediaList, EditorControl::FunctionList, EditorControl::MouseList}) {
    auto* list = qobject_cast<QComboBox*>(Editor().Control(control));
    QAbstractItemView* view = list->view();
    view->ensurePolished();
    EXPECT_GE(
        Contrast(view->palette().color(QPalette::Text), view->palette().color(QPalette::Base)), 4.5)
        << ControlName(control);
  }
}

TEST_F(EditorTest, CtrlTabLeavesTheKeyFieldWithoutCapturingCtrlAndEscapeThenCancels) {
  SetRecord(kRowC, KeyAssignment{2, 0, 0x30, 0, 0});
  ASSERT_TRUE(Editor().Begin(kControlC));
  // The editor's focusWidget is checked rather than the application's, because it is known even
  // when the window is not the active one.
  Focus()->setFocus();
  ASSERT_EQ(Editor().focusWidget(), Focus());
  // Escape in the key field is a key to assign.
  SendKey(Focus(), kEvEscape, true, 10);
  SendKey(Focus(), kEvEscape, false, 20);
  EXPECT_EQ(Editor().CapturedKey(), 0x01);
  EXPECT_TRUE(Editor().IsOpen());
  SendKey(Focus(), kEvLeftCtrl, true, 30);
  // SendKey sends Key_unknown without modifiers; leaving the field takes a real Tab with Ctrl, so
  // this event is built by hand. The Ctrl press before it must not replace the captured Escape,
  // 0x01.
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier, kEvTab + 8, 0, 0);
  QApplication::sendEvent(Focus(), &tab);
  SendKey(Focus(), kEvLeftCtrl, false, 50);
  EXPECT_EQ(Editor().CapturedKey(), 0x01);  // Ctrl given back
  EXPECT_NE(Editor().focusWidget(), Focus());
  // Elsewhere in the dialog Escape cancels it: nothing stored.
  QTest::keyClick(Editor().focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(Editor().IsOpen());
  EXPECT_EQ(Record(kRowC), (KeyAssignment{2, 0, 0x30, 0, 0}));
}

TEST_F(EditorTest, KeysGoToAMessageBoxOverTheKeyPageNotToTheCapture) {
  ASSERT_TRUE(Editor().Begin(kControlC));
  ASSERT_TRUE(Editor().Capture().Active());
  QMessageBox box(QMessageBox::Information, QString(), QStringLiteral("notice"), QMessageBox::Ok,
                  &Editor());
  box.setWindowModality(Qt::ApplicationModal);
  // show returns at once, unlike exec, so the test can go on while the modal box is up; processing
  // events lets the capture notice it and release its grab.
  box.show();
  QApplication::processEvents();
  EXPECT_FALSE(Editor().Capture().Grabbing());
  SendKey(&box, kEvA, true, 10);
  SendKey(&box, kEvA, false, 20);
  EXPECT_EQ(Editor().CapturedKey(), 0);
  box.hide();
  // The grab may come back only after some events, so it is polled for. An editor that is not
  // visible has no need of a grab and passes as well.
  EXPECT_TRUE(Eventually([&] { return Editor().Capture().Grabbing() || !Editor().isVisible(); }));
}

}  // namespace
}  // namespace vardex::ui::editors
