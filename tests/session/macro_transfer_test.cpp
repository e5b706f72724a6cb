// How imported macros join the keyboard's library, and what a deletion does to the keys that
// played the deleted macro.
#include "session/macro_transfer.h"

#include <gtest/gtest.h>

#include "keys/language_texts.h"

namespace vardex::session {
namespace {

namespace hm = hostmodel;
using hm::AssignmentKind;

hm::MacroRecord Macro(std::u16string name, uint16_t id, uint16_t key = 0x01E) {
  return {std::move(name), 1, 0, id, {{10, key, hm::kMacroPress}}};
}

hm::KeyAssignment Plays(uint16_t id) {
  hm::KeyAssignment record;
  record.SetKind(AssignmentKind::Macro);
  record.value = id;
  return record;
}

TEST(MacroTransferTest, AnImportReplacesMacrosByNameInPlaceAndAppendsTheOthers) {
  const std::vector<hm::MacroRecord> library{Macro(u"a", 1), Macro(u"c", 3)};
  const std::vector<hm::MacroRecord> imported{Macro(u"c", 0, 0x030), Macro(u"new", 0)};
  const MergedMacros merged = MergeImportedMacros(library, imported);
  ASSERT_TRUE(merged.error.empty()) << merged.error;
  ASSERT_EQ(merged.list.size(), 3u);
  // "c" keeps its id and position, so the keys that play it play the new steps.
  EXPECT_EQ(merged.list[1].id, 3);
  EXPECT_EQ(merged.list[1].steps, imported[0].steps);
  // "new" takes the lowest free id, at the end: no macro the keyboard knows moves.
  EXPECT_EQ(merged.list[2].name, u"new");
  EXPECT_EQ(merged.list[2].id, 2);
  EXPECT_TRUE(hm::KeepsMacroPositions(library, merged.list));
}

TEST(MacroTransferTest, AnImportBeyondAHundredMacrosIsRefusedWhole) {
  std::vector<hm::MacroRecord> library;
  for (uint16_t id = 1; id <= 99; ++id) library.push_back(Macro(u"m" + std::u16string(1, id), id));
  const std::vector<hm::MacroRecord> two{Macro(u"x", 0), Macro(u"y", 0)};
  const MergedMacros merged = MergeImportedMacros(library, two);
  EXPECT_FALSE(merged.error.empty());
  EXPECT_TRUE(merged.list.empty());
  // Replacing one that is there needs no room.
  EXPECT_TRUE(MergeImportedMacros(library, std::vector{library[5]}).error.empty());
}

TEST(MacroTransferTest, DeletingAMacroInUseResetsItsKeysInEveryProfile) {
  const keys::MapLanguageTexts texts;
  hm::HostModel model;
  model.macros.Install({Macro(u"first", 1), Macro(u"second", 2)});
  model.table.SetRecord(0, 0x01E, Plays(1));
  model.table.SetRecord(2, hm::kExtraKeyRowBankA, Plays(1));
  model.table.SetRecord(1, 0x030, Plays(2));

  EXPECT_EQ(DeleteMacroNamed(model, "missing", texts, 0), -1);
  EXPECT_EQ(model.macros.Count(), 2u);

  EXPECT_EQ(DeleteMacroNamed(model, "FIRST", texts, 0), 2);
  EXPECT_TRUE(model.table.Record(0, 0x01E).Is(AssignmentKind::Default));
  EXPECT_TRUE(model.table.Record(2, hm::kExtraKeyRowBankA).Is(AssignmentKind::Default));
  EXPECT_EQ(model.table.Record(1, 0x030), Plays(2));
  ASSERT_EQ(model.macros.Count(), 1u);
  EXPECT_EQ(model.macros.Records()[0].name, u"second");
  // "second" moved to position 0: every profile's key map must be written again.
  EXPECT_TRUE(model.macroDeletedInUse);
  EXPECT_TRUE(model.macroNumberingChanged);
}

}  // namespace
}  // namespace vardex::session
