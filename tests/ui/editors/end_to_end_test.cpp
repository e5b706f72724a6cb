// From the key editor to the keyboard: assignments made in the editor, applied by the main
// window, land in the simulated keyboard's key map and macro area as their bytes.
#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>

#include <array>

#include "editor_fixture.h"
#include "kbsim/sim_storage.h"
#include "skin/qt/picture_button.h"
#include "ui/main/control_ids.h"

namespace vardex::ui::editors {
namespace {

using Entry = std::array<uint8_t, 3>;

// The key map position whose default entry is `entry`.
int PositionOf(std::span<const uint8_t> defaults, Entry entry) {
  for (size_t i = 0; i + 2 < defaults.size(); i += 3) {
    if (defaults[i] == entry[0] && defaults[i + 1] == entry[1] && defaults[i + 2] == entry[2])
      return static_cast<int>(i / 3);
  }
  return -1;
}

TEST_F(EditorTest, AssignmentsMadeInTheEditorReachTheKeyboardByApply) {
  // A -> B.
  ASSERT_TRUE(Editor().Begin(1058));
  SendKey(Focus(), kEvB, true, 10);
  Click(EditorControl::Ok);
  // G1 -> left mouse button.
  ASSERT_TRUE(Editor().Begin(1000));
  Click(EditorControl::MouseBox);
  Click(EditorControl::Ok);
  // F1 -> volume up (multimedia position 6); F2 -> function 9.
  ASSERT_TRUE(Editor().Begin(1010));
  Click(EditorControl::PageMedia);
  static_cast<QComboBox*>(Editor().Control(EditorControl::MediaList))->setCurrentIndex(6);
  Click(EditorControl::Ok);
  ASSERT_TRUE(Editor().Begin(1011));
  Click(EditorControl::PageFunction);
  static_cast<QComboBox*>(Editor().Control(EditorControl::FunctionList))->setCurrentIndex(9);
  Click(EditorControl::Ok);
  // G2 -> a recorded macro of three steps, real delays.
  ASSERT_TRUE(Editor().Begin(1001));
  Click(EditorControl::PageMacro);
  Click(EditorControl::MacroAdd);
  if (Macros().RecordDelayMode() == 0) Click(EditorControl::RecordDelay);
  StartRecording(1000);
  QWidget* list = Macros().Control(EditorControl::StepList);
  SendKey(list, kEvA, true, 1100);
  SendKey(list, kEvA, false, 1220);
  SendKey(list, kEvB, true, 1520);
  Click(EditorControl::Record);
  Click(EditorControl::Ok);
  ASSERT_EQ(boxes_.messages.size(), 0) << boxes_.messages.join("|").toStdString();

  QSignalSpy applied(&Window(), &ui::MainWindow::ApplyFinished);
  QTest::mouseClick(Window().CommandButton(ui::kIdApply), Qt::LeftButton);
  ASSERT_TRUE(Eventually([&] { return applied.count() == 1; }));
  EXPECT_TRUE(applied.at(0).at(0).toBool());

  const kbsim::SimStorage storage = keyboard_->Storage();
  const auto defaults = storage.Area(kbsim::SimArea::DefaultKeyMap);
  const size_t stride = storage.Model().imageLength;
  const auto map = storage.Area(kbsim::SimArea::KeyMaps).subspan(stride * Profile(), stride);
  const auto entryAt = [&](Entry defaultEntry) {
    const int position = PositionOf(defaults, defaultEntry);
    EXPECT_GE(position, 0);
    const size_t at = static_cast<size_t>(std::max(position, 0)) * 3;
    return Entry{map[at], map[at + 1], map[at + 2]};
  };
  EXPECT_EQ(entryAt({2, 2, 0x04}), (Entry{2, 2, 0x05}));     // A plays B
  EXPECT_EQ(entryAt({6, 0xA2, 1}), (Entry{1, 1, 1}));        // G1: left button
  EXPECT_EQ(entryAt({2, 2, 0x3A}), (Entry{3, 0xE9, 0x00}));  // F1: volume up
  EXPECT_EQ(entryAt({2, 2, 0x3B}), (Entry{5, 5, 9}));        // F2: function 9
  EXPECT_EQ(entryAt({6, 0xA2, 2}), (Entry{5, 1, 0}));        // G2: macro 0

  const auto macro = storage.Area(kbsim::SimArea::MacroArea);
  const std::vector<uint8_t> header(macro.begin(), macro.begin() + 8);
  EXPECT_EQ(header[0] | header[1] << 8, 0x55AA);
  EXPECT_EQ(header[4] | header[5] << 8, 1);  // one macro
  const size_t block = macro[16] | macro[17] << 8;
  const std::vector<uint8_t> events(macro.begin() + static_cast<std::ptrdiff_t>(block),
                                    macro.begin() + static_cast<std::ptrdiff_t>(block) + 16);
  // Event count 3, cycles 1; then A press 120 ms, A release 300 ms, B press 0 ms: the word holds
  // the delay in tens, the keyboard class 2 and the press bit, then the entry's bytes 02 usage.
  const std::vector<uint8_t> expected = {3,    0,    1, events[3], 0x0C, 0xA0, 2, 0x04,
                                         0x1E, 0x20, 2, 0x04,      0x00, 0xA0, 2, 0x05};
  EXPECT_EQ(events, expected);
}

}  // namespace
}  // namespace vardex::ui::editors
