#include "hostmodel/key_button_text.h"

#include <gtest/gtest.h>

#include "keys/key_ids.h"
#include "host_model_fakes.h"
#include "hostmodel/host_model.h"

namespace vardex::hostmodel {
namespace {

using keys::rowOfKey;
using testing::FakeKeyButtonPanel;
using testing::macro;

KeyAssignment assignment(AssignmentKind kind, uint32_t value) {
  KeyAssignment record;
  record.setKind(kind);
  record.value = value;
  return record;
}

TEST(DescribeAssignmentTest, TooltipPerKind) {
  const auto texts = testing::promptTexts();
  MacroLibrary macros;
  macros.install({macro(4, u"Combo")});
  struct Case {
    KeyAssignment record;
    bool lit;
    std::u16string_view tooltip;
  };
  const Case cases[] = {
      {assignment(AssignmentKind::Default, 0x171), false, u"A"},
      {assignment(AssignmentKind::SingleKey, 0x001), true, u"A = key(Esc)"},
      {assignment(AssignmentKind::SingleKey, 0x171), true, u"A = key(Left Button)"},
      {assignment(AssignmentKind::SingleKey, 0x055), true, u"A = key(Key 85)"},
      {assignment(AssignmentKind::Macro, 4), true, u"A = macro(Combo)"},
      {assignment(AssignmentKind::Macro, 0x10004), true, u"A = macro(Combo)"},  // low 16 bits
      {assignment(AssignmentKind::Macro, 9), true, u"A = macro()"},             // no such macro
      {assignment(AssignmentKind::Multimedia, 7), true, u"A = media(Mute)"},
      {assignment(AssignmentKind::Multimedia, 17), true, u"A = media(Mail)"},
      {assignment(AssignmentKind::Multimedia, 18), true, u"A = media(Key 0)"},
      {assignment(AssignmentKind::FunctionKey, 0), true, u"A = function(F-one)"},
      {assignment(AssignmentKind::FunctionKey, 10), true, u"A = function(F-eleven)"},
      {assignment(AssignmentKind::FunctionKey, 11), true, u"A = function(#Error)"},
      {assignment(AssignmentKind::FunctionKey, 0xFFFFFFFF), true, u"A = function(#Error)"},
      {assignment(AssignmentKind::Disabled, 0), true, u"A = "},
      {assignment(AssignmentKind::TextBlock, 12), true, u"A = "},
      {KeyAssignment{99, 0, 0, 0, 0}, true, u"A = "},
  };
  for (const Case& c : cases) {
    const AssignmentDisplay display =
        describeAssignment(texts, macros, KeyButton::key(0x01E), c.record);
    EXPECT_EQ(display.lit, c.lit) << c.record.kind;
    EXPECT_EQ(display.tooltip, c.tooltip) << c.record.kind << "/" << c.record.value;
  }
}

TEST(DescribeAssignmentTest, BaseNames) {
  const auto texts = testing::promptTexts();
  EXPECT_EQ(baseNameOf(texts, KeyButton::extraKey(0)), u"G1");
  EXPECT_EQ(baseNameOf(texts, KeyButton::extraKey(8)), u"G9");
  EXPECT_EQ(baseNameOf(texts, KeyButton::extraKey(9)), u"G1");  // bank B shows G1..G9 too
  EXPECT_EQ(baseNameOf(texts, KeyButton::key(0x064)), u"Key 100");
  EXPECT_EQ(KeyButton::extraKey(9).row(), 265);
  EXPECT_EQ(KeyButton::key(0x11D).row(), 157);
}

class KeyButtonsTest : public ::testing::Test {
 protected:
  KeyButtonsTest() : panel({0x001, 0x01E}) {}
  HostModel model;
  FakeKeyButtonPanel panel;
  keys::MapLanguageTexts texts = testing::promptTexts();
};

TEST_F(KeyButtonsTest, FreshTableShowsBareNamesUnlit) {
  refreshKeyButtons(model, panel, texts, 0);
  ASSERT_EQ(panel.shown.size(), 11u);
  EXPECT_EQ(panel.shown[0].first, KeyButton::extraKey(0));
  EXPECT_EQ(panel.shown[0].second, (AssignmentDisplay{false, u"G1"}));
  EXPECT_EQ(panel.shown[8].second, (AssignmentDisplay{false, u"G9"}));
  EXPECT_EQ(panel.shown[9].second, (AssignmentDisplay{false, u"Esc"}));
  EXPECT_EQ(panel.shown[10].second, (AssignmentDisplay{false, u"A"}));
  EXPECT_EQ(panel.extraKeyUpdates, 1);
  refreshKeyTooltips(model, panel, texts, 0);
  EXPECT_EQ(panel.extraKeyUpdates, 1);
}

TEST_F(KeyButtonsTest, RefreshReadsTheGivenProfile) {
  model.table.setRecord(1, rowOfKey(0x001), assignment(AssignmentKind::SingleKey, 0x01E));
  model.table.setRecord(1, 258, assignment(AssignmentKind::Multimedia, 7));
  refreshKeyTooltips(model, panel, texts, 1);
  EXPECT_EQ(panel.lastShown(KeyButton::key(0x001)), (AssignmentDisplay{true, u"Esc = key(A)"}));
  EXPECT_EQ(panel.lastShown(KeyButton::extraKey(2)),
            (AssignmentDisplay{true, u"G3 = media(Mute)"}));
  refreshKeyTooltips(model, panel, texts, -1);  // unknown profile: everything unassigned
  EXPECT_EQ(panel.lastShown(KeyButton::key(0x001)), (AssignmentDisplay{false, u"Esc"}));
}

TEST_F(KeyButtonsTest, ResetVisibleKeysLeavesHiddenBankOtherProfilesAndSlots) {
  const KeyAssignment text = assignment(AssignmentKind::TextBlock, 0);
  model.table.setRecord(2, rowOfKey(0x01E), text);
  model.strings.setText(recordNumber(2, rowOfKey(0x01E)), u"hello");
  model.table.setRecord(2, 256, assignment(AssignmentKind::Macro, 1));
  model.table.setRecord(2, 265, assignment(AssignmentKind::Macro, 1));  // bank B, hidden
  model.table.setRecord(2, rowOfKey(0x02E), text);                      // no button
  model.table.setRecord(1, rowOfKey(0x01E), text);                      // other profile

  ASSERT_TRUE(resetVisibleKeys(model, panel, texts, 2));
  EXPECT_EQ(model.table.record(2, rowOfKey(0x01E)), KeyAssignment{});
  EXPECT_EQ(model.table.record(2, 256), KeyAssignment{});
  EXPECT_EQ(model.table.record(2, 265), assignment(AssignmentKind::Macro, 1));
  EXPECT_EQ(model.table.record(2, rowOfKey(0x02E)), text);
  EXPECT_EQ(model.table.record(1, rowOfKey(0x01E)), text);
  EXPECT_EQ(panel.lastShown(KeyButton::key(0x01E)), (AssignmentDisplay{false, u"A"}));
  EXPECT_EQ(panel.applyEnabled, 1);
  // The slot keeps its text and its share of the total, but packing now skips it.
  EXPECT_EQ(model.strings.total(), 12u);
  EXPECT_EQ(model.strings.text(recordNumber(2, rowOfKey(0x01E))), std::u16string_view(u"hello"));

  EXPECT_FALSE(resetVisibleKeys(model, panel, texts, -1));
  EXPECT_EQ(panel.applyEnabled, 1);
}

TEST_F(KeyButtonsTest, RecordAccessNeedsAKnownProfile) {
  const KeyAssignment record = assignment(AssignmentKind::FunctionKey, 3);
  EXPECT_TRUE(writeRecord(model, 3, 273, record));
  EXPECT_EQ(readRecord(model, 3, 273), record);
  EXPECT_FALSE(writeRecord(model, -1, 30, record));  // the keyboard has not reported a profile
  EXPECT_EQ(readRecord(model, -1, 30), std::nullopt);
  EXPECT_EQ(readRecord(model, 0, 512), std::nullopt);
}

TEST_F(KeyButtonsTest, ResetKeyTooltipFindsTheOwningButtonOfTheProfile) {
  resetKeyTooltip(panel, texts, recordNumber(1, 260), 1);
  ASSERT_EQ(panel.shown.size(), 1u);
  EXPECT_EQ(panel.shown[0].first, KeyButton::extraKey(4));
  resetKeyTooltip(panel, texts, recordNumber(1, rowOfKey(0x01E)), 1);
  EXPECT_EQ(panel.shown.back().first, KeyButton::key(0x01E));
  resetKeyTooltip(panel, texts, recordNumber(0, rowOfKey(0x01E)), 1);  // other profile
  resetKeyTooltip(panel, texts, recordNumber(1, 266), 1);              // hidden bank
  resetKeyTooltip(panel, texts, 5000, 1);
  EXPECT_EQ(panel.shown.size(), 2u);
}

}  // namespace
}  // namespace vardex::hostmodel
