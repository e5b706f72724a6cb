/*
 * Checks the macro list, its ids and positions, and what committing an edited list does to the key
 * assignments. The editor works on a copy from CopyForEditor; CommitMacroList takes it back,
 * resets records whose macro is gone or replaced, points records with value 0 at the first macro
 * and installs the list. Assignments store ids, so a macro that moves up keeps its keys, and
 * newFlag separates a reused id from the macro that had it before.
 */
#include "hostmodel/macro_library.h"

#include <gtest/gtest.h>

#include "host_model_fakes.h"
#include "hostmodel/host_model.h"
#include "keys/key_ids.h"

namespace vardex::hostmodel {
namespace {

using keys::RowOfKey;
using testing::FakeKeyButtonPanel;
using testing::Macro;
using testing::MacroAssignment;

TEST(MacroIdTest, LowestFreeIdIsReused) {
  EXPECT_EQ(LowestFreeMacroId({}), 1);
  const std::vector<MacroRecord> gap{Macro(1, u"a"), Macro(2, u"b"), Macro(4, u"d")};
  EXPECT_EQ(LowestFreeMacroId(gap), 3);
  std::vector<MacroRecord> full;
  // Counts down so that the last element has id 1, the one changed below.
  for (uint16_t id = 100; id >= 1; --id) full.push_back(Macro(id, u"m"));
  // 0 means that all 100 ids are taken; usable ids start at 1.
  EXPECT_EQ(LowestFreeMacroId(full), 0);
  full.back().id = 0;  // an id outside 1..100 frees nothing else
  EXPECT_EQ(LowestFreeMacroId(full), 1);
}

TEST(MacroLibraryTest, LookupsByIdAndPosition) {
  MacroLibrary library;
  ASSERT_TRUE(library.Install({Macro(5, u"five"), Macro(2, u"two"), Macro(5, u"dup")}));
  EXPECT_EQ(library.Position(2), 1);
  EXPECT_EQ(library.Position(5), 0);  // the first with that id
  // A result of 0 therefore does not prove that the id exists: 5 is the first macro, 9 is missing.
  EXPECT_EQ(library.Position(9), 0);  // none: 0
  EXPECT_EQ(library.NameById(5), u"five");
  EXPECT_EQ(library.NameById(9), u"");
  EXPECT_EQ(library.IdAtPosition(1), 2);
  EXPECT_EQ(library.IdAtPosition(-1), 0);
  EXPECT_EQ(library.IdAtPosition(3), 0);
  library.Free();
  EXPECT_EQ(library.Count(), 0u);
  EXPECT_EQ(library.IdAtPosition(0), 0);
  EXPECT_FALSE(library.Install(std::vector<MacroRecord>(101)));
}

TEST(MacroLibraryTest, CopyForEditorClearsNewFlags) {
  MacroLibrary library;
  library.Install({Macro(1, u"a", true), Macro(2, u"b")});
  const auto copy = library.CopyForEditor();
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy[0].newFlag, 0);
  EXPECT_EQ(copy[0].steps, library.Records()[0].steps);
  EXPECT_EQ(library.Records()[0].newFlag, 1);  // the library itself is untouched
}

class MacroCommitTest : public ::testing::Test {
 protected:
  MacroCommitTest() : panel_({0x01E, 0x001}) {}

  void SetUp() override {
    model_.macros.Install({Macro(1, u"one"), Macro(2, u"two"), Macro(3, u"three")});
    model_.table.SetRecord(0, RowOfKey(0x01E),
                           MacroAssignment(3));  // key A plays macro 3 in profile 0
    model_.table.SetRecord(2, RowOfKey(0x001),
                           MacroAssignment(3));  // Esc plays macro 3 in profile 2
    // Control record: it must keep macro 2 when only macro 1 or 3 is deleted.
    model_.table.SetRecord(0, RowOfKey(0x001), MacroAssignment(2));
    model_.table.SetRecord(1, RowOfKey(0x01E),
                           MacroAssignment(0));  // macro chosen for no macro yet
  }

  bool Commit(std::vector<MacroRecord>& working) {
    // Profile 0 counts as the current one, so records reset in other profiles change without a
    // tooltip update.
    return CommitMacroList(model_, working, &panel_, texts_, 0);
  }

  HostModel model_;
  FakeKeyButtonPanel panel_;
  keys::MapLanguageTexts texts_ = testing::PromptTexts();
};

TEST_F(MacroCommitTest, ReusedIdOfADeletedMacroResetsItsKeys) {
  // Macro 3 deleted in the editor, then a new macro added: it takes id 3.
  std::vector<MacroRecord> working = model_.macros.CopyForEditor();
  // Index 2 holds macro 3. With ids 1 and 2 left, the lowest free id is 3 again.
  working.erase(working.begin() + 2);
  working.push_back(Macro(LowestFreeMacroId(working), u"new", true));
  ASSERT_EQ(working.back().id, 3);

  ASSERT_TRUE(Commit(working));
  // The new list does contain id 3, but its macro is flagged as new, so keys bound to the old one
  // are reset instead of silently playing the new one.
  EXPECT_TRUE(model_.table.Record(0, RowOfKey(0x01E)).Is(AssignmentKind::Default));
  EXPECT_TRUE(model_.table.Record(2, RowOfKey(0x001)).Is(AssignmentKind::Default));
  EXPECT_EQ(model_.table.Record(0, RowOfKey(0x001)), MacroAssignment(2));
  EXPECT_EQ(model_.table.Record(1, RowOfKey(0x01E)),
            MacroAssignment(1));  // value 0 got the first macro
  // Only the key button of the current profile's reset record gets its tooltip reset.
  ASSERT_EQ(panel_.shown.size(), 1u);
  EXPECT_EQ(panel_.shown[0].first, KeyButton::Key(0x01E));
  EXPECT_EQ(panel_.shown[0].second, (AssignmentDisplay{false, u"A"}));
  // One call per changed record: two resets and one record that got the first macro.
  EXPECT_EQ(panel_.applyEnabled, 3);

  ASSERT_EQ(model_.macros.Count(), 3u);
  EXPECT_EQ(model_.macros.Records()[2].name, u"new");
  EXPECT_EQ(model_.macros.Records()[2].newFlag, 0);
  EXPECT_EQ(working[2].newFlag, 0);  // cleared in the working copy too
}

TEST_F(MacroCommitTest, EmptyListResetsEveryMacroKeyButThoseWithoutMacro) {
  std::vector<MacroRecord> working;
  ASSERT_TRUE(Commit(working));
  EXPECT_TRUE(model_.table.Record(0, RowOfKey(0x01E)).Is(AssignmentKind::Default));
  EXPECT_TRUE(model_.table.Record(0, RowOfKey(0x001)).Is(AssignmentKind::Default));
  // There is no first macro to give to value 0, so this record stays as it is.
  EXPECT_EQ(model_.table.Record(1, RowOfKey(0x01E)), MacroAssignment(0));
  EXPECT_TRUE(model_.macros.empty());
}

TEST_F(MacroCommitTest, DeletingTheFirstMacroShiftsKeyboardNumbers) {
  std::vector<MacroRecord> working = model_.macros.CopyForEditor();
  working.erase(working.begin());
  ASSERT_TRUE(Commit(working));
  EXPECT_EQ(model_.macros.Position(2), 0);
  // Position 0 is also the answer for a missing id, so this move from 2 to 1 is the clearer proof
  // of the shift.
  EXPECT_EQ(model_.macros.Position(3), 1);
  EXPECT_EQ(model_.table.Record(0, RowOfKey(0x01E)),
            MacroAssignment(3));  // ids, not positions, are kept
  // Value 0 takes the first macro of the new list, which now has id 2.
  EXPECT_EQ(model_.table.Record(1, RowOfKey(0x01E)), MacroAssignment(2));
  EXPECT_EQ(panel_.applyEnabled, 1);
}

TEST_F(MacroCommitTest, TooLongAListChangesNothing) {
  std::vector<MacroRecord> working(101, Macro(1, u"x"));
  // Copied before the call, so the whole table can be compared byte for byte afterwards.
  const AssignmentTable before(model_.table);
  EXPECT_FALSE(Commit(working));
  EXPECT_TRUE(
      std::equal(before.Bytes().begin(), before.Bytes().end(), model_.table.Bytes().begin()));
  EXPECT_EQ(model_.macros.Count(), 3u);
}

}  // namespace
}  // namespace vardex::hostmodel
