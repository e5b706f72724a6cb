/*
 * Checks how a key's stored assignment becomes the tooltip and lit state of its on-screen button,
 * and how refreshes and resets reach the right buttons. A profile and a row select a table record,
 * which is turned into an AssignmentDisplay and passed to the panel, where a fake keeps the
 * displays in order. Ordinary keys use the row from RowOfKey, extra keys use 256 plus their index.
 * The first nine extra keys have visible buttons; the second nine, bank B, share their names but
 * stay hidden.
 */
#include "hostmodel/key_button_text.h"

#include <gtest/gtest.h>

#include "host_model_fakes.h"
#include "hostmodel/host_model.h"
#include "keys/key_ids.h"

namespace vardex::hostmodel {
namespace {

using keys::RowOfKey;
using testing::FakeKeyButtonPanel;
using testing::Macro;

KeyAssignment Assignment(AssignmentKind kind, uint32_t value) {
  KeyAssignment record;
  record.SetKind(kind);
  record.value = value;
  return record;
}

TEST(DescribeAssignmentTest, TooltipPerKind) {
  const auto texts = testing::PromptTexts();
  MacroLibrary macros;
  macros.Install({Macro(4, u"Combo")});
  struct Case {
    KeyAssignment record;
    bool lit;
    std::u16string_view tooltip;
  };
  // A lit tooltip is the base name, the set prompt and a part chosen by kind. The Default record
  // ignores its value 0x171 and stays unlit. Lookup misses still yield text: key 0x055 becomes
  // "Key 85", media value 18 becomes "Key 0", and function values 11 and 0xFFFFFFFF become
  // "#Error".
  const Case cases[] = {
      {Assignment(AssignmentKind::Default, 0x171), false, u"A"},
      {Assignment(AssignmentKind::SingleKey, 0x001), true, u"A = key(Esc)"},
      {Assignment(AssignmentKind::SingleKey, 0x171), true, u"A = key(Left Button)"},
      {Assignment(AssignmentKind::SingleKey, 0x055), true, u"A = key(Key 85)"},
      {Assignment(AssignmentKind::Macro, 4), true, u"A = macro(Combo)"},
      {Assignment(AssignmentKind::Macro, 0x10004), true, u"A = macro(Combo)"},  // low 16 bits
      {Assignment(AssignmentKind::Macro, 9), true, u"A = macro()"},             // no such macro
      {Assignment(AssignmentKind::Multimedia, 7), true, u"A = media(Mute)"},
      {Assignment(AssignmentKind::Multimedia, 17), true, u"A = media(Mail)"},
      {Assignment(AssignmentKind::Multimedia, 18), true, u"A = media(Key 0)"},
      {Assignment(AssignmentKind::FunctionKey, 0), true, u"A = function(F-one)"},
      {Assignment(AssignmentKind::FunctionKey, 10), true, u"A = function(F-eleven)"},
      {Assignment(AssignmentKind::FunctionKey, 11), true, u"A = function(#Error)"},
      {Assignment(AssignmentKind::FunctionKey, 0xFFFFFFFF), true, u"A = function(#Error)"},
      // Kinds from files and backups: the text ends, never with a dangling " = ".
      {Assignment(AssignmentKind::Disabled, 0), true, u"A = disabled)"},
      {Assignment(AssignmentKind::StopMacro, 0), true, u"A = stop)"},
      {Assignment(AssignmentKind::LaunchProgram, 12), true, u"A = program)"},
      {Assignment(AssignmentKind::TextBlock, 12), true, u"A = text)"},
      {KeyAssignment{99, 0, 0, 0, 0}, true, u"A = "},
  };
  for (const Case& c : cases) {
    const AssignmentDisplay display =
        DescribeAssignment(texts, macros, KeyButton::Key(0x01E), c.record);
    EXPECT_EQ(display.lit, c.lit) << c.record.kind;
    EXPECT_EQ(display.tooltip, c.tooltip) << c.record.kind << "/" << c.record.value;
  }
}

TEST(DescribeAssignmentTest, BaseNames) {
  const auto texts = testing::PromptTexts();
  EXPECT_EQ(BaseNameOf(texts, KeyButton::ExtraKey(0)), u"G1");
  EXPECT_EQ(BaseNameOf(texts, KeyButton::ExtraKey(8)), u"G9");
  EXPECT_EQ(BaseNameOf(texts, KeyButton::ExtraKey(9)), u"G1");  // bank B shows G1..G9 too
  // The texts have no name for key 0x064, so the UNKNOWN_KEY pattern shows its id in decimal.
  EXPECT_EQ(BaseNameOf(texts, KeyButton::Key(0x064)), u"Key 100");
  // Extra keys sit behind the 256 ordinary rows: 256 + 9 = 265.
  EXPECT_EQ(KeyButton::ExtraKey(9).Row(), 265);
  // An id above 0xFF folds into the ordinary rows: 0x1D + 0x80 = 157.
  EXPECT_EQ(KeyButton::Key(0x11D).Row(), 157);
}

class KeyButtonsTest : public ::testing::Test {
 protected:
  KeyButtonsTest() : panel_({0x001, 0x01E}) {}
  HostModel model_;
  FakeKeyButtonPanel panel_;
  keys::MapLanguageTexts texts_ = testing::PromptTexts();
};

TEST_F(KeyButtonsTest, FreshTableShowsBareNamesUnlit) {
  RefreshKeyButtons(model_, panel_, texts_, 0);
  // Nine extra-key buttons come first, then the panel's two keys in the order it lists them: 9 + 2
  // = 11.
  ASSERT_EQ(panel_.shown.size(), 11u);
  EXPECT_EQ(panel_.shown[0].first, KeyButton::ExtraKey(0));
  EXPECT_EQ(panel_.shown[0].second, (AssignmentDisplay{false, u"G1"}));
  EXPECT_EQ(panel_.shown[8].second, (AssignmentDisplay{false, u"G9"}));
  EXPECT_EQ(panel_.shown[9].second, (AssignmentDisplay{false, u"Esc"}));
  EXPECT_EQ(panel_.shown[10].second, (AssignmentDisplay{false, u"A"}));
  EXPECT_EQ(panel_.extraKeyUpdates, 1);
  RefreshKeyTooltips(model_, panel_, texts_, 0);
  // Still 1: refreshing the tooltips alone does not update the enabling of the extra keys.
  EXPECT_EQ(panel_.extraKeyUpdates, 1);
}

TEST_F(KeyButtonsTest, RefreshReadsTheGivenProfile) {
  model_.table.SetRecord(1, RowOfKey(0x001), Assignment(AssignmentKind::SingleKey, 0x01E));
  // Row 258 is 256 + 2, the button G3.
  model_.table.SetRecord(1, 258, Assignment(AssignmentKind::Multimedia, 7));
  RefreshKeyTooltips(model_, panel_, texts_, 1);
  EXPECT_EQ(panel_.LastShown(KeyButton::Key(0x001)), (AssignmentDisplay{true, u"Esc = key(A)"}));
  EXPECT_EQ(panel_.LastShown(KeyButton::ExtraKey(2)),
            (AssignmentDisplay{true, u"G3 = media(Mute)"}));
  RefreshKeyTooltips(model_, panel_, texts_, -1);  // unknown profile: everything unassigned
  EXPECT_EQ(panel_.LastShown(KeyButton::Key(0x001)), (AssignmentDisplay{false, u"Esc"}));
}

TEST_F(KeyButtonsTest, ResetVisibleKeysLeavesHiddenBankOtherProfilesAndSlots) {
  const KeyAssignment text = Assignment(AssignmentKind::TextBlock, 0);
  model_.table.SetRecord(2, RowOfKey(0x01E), text);
  model_.strings.SetText(RecordNumber(2, RowOfKey(0x01E)), u"hello");
  // Row 256 is G1, which has a visible button, so this record is reset while the one at row 265 is
  // kept.
  model_.table.SetRecord(2, 256, Assignment(AssignmentKind::Macro, 1));
  model_.table.SetRecord(2, 265, Assignment(AssignmentKind::Macro, 1));  // bank B, hidden
  model_.table.SetRecord(2, RowOfKey(0x02E), text);                      // no button
  model_.table.SetRecord(1, RowOfKey(0x01E), text);                      // other profile

  ASSERT_TRUE(ResetVisibleKeys(model_, panel_, texts_, 2));
  EXPECT_EQ(model_.table.Record(2, RowOfKey(0x01E)), KeyAssignment{});
  EXPECT_EQ(model_.table.Record(2, 256), KeyAssignment{});
  EXPECT_EQ(model_.table.Record(2, 265), Assignment(AssignmentKind::Macro, 1));
  EXPECT_EQ(model_.table.Record(2, RowOfKey(0x02E)), text);
  EXPECT_EQ(model_.table.Record(1, RowOfKey(0x01E)), text);
  EXPECT_EQ(panel_.LastShown(KeyButton::Key(0x01E)), (AssignmentDisplay{false, u"A"}));
  // One call covers the whole reset, though two assigned records changed.
  EXPECT_EQ(panel_.applyEnabled, 1);
  // The slot keeps its text and its share of the total, but packing now skips it.
  EXPECT_EQ(model_.strings.Total(), 12u);
  EXPECT_EQ(model_.strings.Text(RecordNumber(2, RowOfKey(0x01E))), std::u16string_view(u"hello"));

  // With an unknown profile the reset reports failure and does not enable Apply, so the count
  // stays at 1.
  EXPECT_FALSE(ResetVisibleKeys(model_, panel_, texts_, -1));
  EXPECT_EQ(panel_.applyEnabled, 1);
}

TEST_F(KeyButtonsTest, RecordAccessNeedsAKnownProfile) {
  const KeyAssignment record = Assignment(AssignmentKind::FunctionKey, 3);
  // Row 273 is 256 + 17, the last extra key of bank B.
  EXPECT_TRUE(WriteRecord(model_, 3, 273, record));
  EXPECT_EQ(ReadRecord(model_, 3, 273), record);
  EXPECT_FALSE(WriteRecord(model_, -1, 30, record));  // the keyboard has not reported a profile
  EXPECT_EQ(ReadRecord(model_, -1, 30), std::nullopt);
  // A known profile is not enough: the row must be in range too.
  EXPECT_EQ(ReadRecord(model_, 0, 512), std::nullopt);
}

TEST_F(KeyButtonsTest, ResetKeyTooltipFindsTheOwningButtonOfTheProfile) {
  // The call gets no model, so it cannot read or change the record: it shows the button's bare,
  // unlit name, and resetting the record is left to the caller. Row 260 maps back to extra key 260
  // - 256 = 4.
  ResetKeyTooltip(panel_, texts_, RecordNumber(1, 260), 1);
  ASSERT_EQ(panel_.shown.size(), 1u);
  EXPECT_EQ(panel_.shown[0].first, KeyButton::ExtraKey(4));
  ResetKeyTooltip(panel_, texts_, RecordNumber(1, RowOfKey(0x01E)), 1);
  EXPECT_EQ(panel_.shown.back().first, KeyButton::Key(0x01E));
  ResetKeyTooltip(panel_, texts_, RecordNumber(0, RowOfKey(0x01E)), 1);  // other profile
  ResetKeyTooltip(panel_, texts_, RecordNumber(1, 266), 1);              // hidden bank
  ResetKeyTooltip(panel_, texts_, 5000, 1);
  // The three calls above matched no visible button of profile 1 and showed nothing.
  EXPECT_EQ(panel_.shown.size(), 2u);
}

}  // namespace
}  // namespace vardex::hostmodel
