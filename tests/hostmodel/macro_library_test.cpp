#include "hostmodel/macro_library.h"

#include <gtest/gtest.h>

#include "keys/key_ids.h"
#include "host_model_fakes.h"
#include "hostmodel/host_model.h"

namespace vardex::hostmodel {
namespace {

using keys::rowOfKey;
using testing::FakeKeyButtonPanel;
using testing::macro;
using testing::macroRecord;

TEST(MacroIdTest, LowestFreeIdIsReused) {
  EXPECT_EQ(lowestFreeMacroId({}), 1);
  const std::vector<MacroRecord> gap{macro(1, u"a"), macro(2, u"b"), macro(4, u"d")};
  EXPECT_EQ(lowestFreeMacroId(gap), 3);
  std::vector<MacroRecord> full;
  for (uint16_t id = 100; id >= 1; --id) full.push_back(macro(id, u"m"));
  EXPECT_EQ(lowestFreeMacroId(full), 0);
  full.back().id = 0;  // an id outside 1..100 frees nothing else
  EXPECT_EQ(lowestFreeMacroId(full), 1);
}

TEST(MacroLibraryTest, LookupsByIdAndPosition) {
  MacroLibrary library;
  ASSERT_TRUE(library.install({macro(5, u"five"), macro(2, u"two"), macro(5, u"dup")}));
  EXPECT_EQ(library.position(2), 1);
  EXPECT_EQ(library.position(5), 0);  // the first with that id
  EXPECT_EQ(library.position(9), 0);  // none: 0
  EXPECT_EQ(library.nameById(5), u"five");
  EXPECT_EQ(library.nameById(9), u"");
  EXPECT_EQ(library.idAtPosition(1), 2);
  EXPECT_EQ(library.idAtPosition(-1), 0);
  EXPECT_EQ(library.idAtPosition(3), 0);
  library.free();
  EXPECT_EQ(library.count(), 0u);
  EXPECT_EQ(library.idAtPosition(0), 0);
  EXPECT_FALSE(library.install(std::vector<MacroRecord>(101)));
}

TEST(MacroLibraryTest, CopyForEditorClearsNewFlags) {
  MacroLibrary library;
  library.install({macro(1, u"a", true), macro(2, u"b")});
  const auto copy = library.copyForEditor();
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy[0].newFlag, 0);
  EXPECT_EQ(copy[0].steps, library.records()[0].steps);
  EXPECT_EQ(library.records()[0].newFlag, 1);  // the library itself is untouched
}

class MacroCommitTest : public ::testing::Test {
 protected:
  MacroCommitTest() : panel({0x01E, 0x001}) {}

  void SetUp() override {
    model.macros.install({macro(1, u"one"), macro(2, u"two"), macro(3, u"three")});
    model.table.setRecord(0, rowOfKey(0x01E), macroRecord(3));  // key A plays macro 3 in profile 0
    model.table.setRecord(2, rowOfKey(0x001), macroRecord(3));  // Esc plays macro 3 in profile 2
    model.table.setRecord(0, rowOfKey(0x001), macroRecord(2));
    model.table.setRecord(1, rowOfKey(0x01E), macroRecord(0));  // macro chosen for no macro yet
  }

  bool commit(std::vector<MacroRecord>& working) {
    return commitMacroList(model, working, &panel, texts, 0);
  }

  HostModel model;
  FakeKeyButtonPanel panel;
  keys::MapLanguageTexts texts = testing::promptTexts();
};

TEST_F(MacroCommitTest, ReusedIdOfADeletedMacroResetsItsKeys) {
  // Macro 3 deleted in the editor, then a new macro added: it takes id 3.
  std::vector<MacroRecord> working = model.macros.copyForEditor();
  working.erase(working.begin() + 2);
  working.push_back(macro(lowestFreeMacroId(working), u"new", true));
  ASSERT_EQ(working.back().id, 3);

  ASSERT_TRUE(commit(working));
  EXPECT_TRUE(model.table.record(0, rowOfKey(0x01E)).is(AssignmentKind::Default));
  EXPECT_TRUE(model.table.record(2, rowOfKey(0x001)).is(AssignmentKind::Default));
  EXPECT_EQ(model.table.record(0, rowOfKey(0x001)), macroRecord(2));
  EXPECT_EQ(model.table.record(1, rowOfKey(0x01E)), macroRecord(1));  // value 0 got the first macro
  // Only the key button of the current profile's reset record gets its tooltip reset.
  ASSERT_EQ(panel.shown.size(), 1u);
  EXPECT_EQ(panel.shown[0].first, KeyButton::key(0x01E));
  EXPECT_EQ(panel.shown[0].second, (AssignmentDisplay{false, u"A"}));
  EXPECT_EQ(panel.applyEnabled, 3);

  ASSERT_EQ(model.macros.count(), 3u);
  EXPECT_EQ(model.macros.records()[2].name, u"new");
  EXPECT_EQ(model.macros.records()[2].newFlag, 0);
  EXPECT_EQ(working[2].newFlag, 0);  // cleared in the working copy too
}

TEST_F(MacroCommitTest, EmptyListResetsEveryMacroKeyButThoseWithoutMacro) {
  std::vector<MacroRecord> working;
  ASSERT_TRUE(commit(working));
  EXPECT_TRUE(model.table.record(0, rowOfKey(0x01E)).is(AssignmentKind::Default));
  EXPECT_TRUE(model.table.record(0, rowOfKey(0x001)).is(AssignmentKind::Default));
  EXPECT_EQ(model.table.record(1, rowOfKey(0x01E)), macroRecord(0));
  EXPECT_TRUE(model.macros.empty());
}

TEST_F(MacroCommitTest, DeletingTheFirstMacroShiftsKeyboardNumbers) {
  std::vector<MacroRecord> working = model.macros.copyForEditor();
  working.erase(working.begin());
  ASSERT_TRUE(commit(working));
  EXPECT_EQ(model.macros.position(2), 0);
  EXPECT_EQ(model.macros.position(3), 1);
  EXPECT_EQ(model.table.record(0, rowOfKey(0x01E)),
            macroRecord(3));  // ids, not positions, are kept
  EXPECT_EQ(model.table.record(1, rowOfKey(0x01E)), macroRecord(2));
  EXPECT_EQ(panel.applyEnabled, 1);
}

TEST_F(MacroCommitTest, TooLongAListChangesNothing) {
  std::vector<MacroRecord> working(101, macro(1, u"x"));
  const AssignmentTable before(model.table);
  EXPECT_FALSE(commit(working));
  EXPECT_TRUE(
      std::equal(before.bytes().begin(), before.bytes().end(), model.table.bytes().begin()));
  EXPECT_EQ(model.macros.count(), 3u);
}

}  // namespace
}  // namespace vardex::hostmodel
