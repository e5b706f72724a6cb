// Which commits of the macro list change the numbering the keyboard knows its macros by.
#include <gtest/gtest.h>

#include <vector>

#include "host_model_fakes.h"
#include "hostmodel/host_model.h"

namespace vardex::hostmodel {
namespace {

using testing::Macro;

struct NumberingCase {
  const char* what;
  std::vector<MacroRecord> working;  // the list committed over {1 "a", 2 "b"}
  bool changed;
};

TEST(MacroNumbering, OnlyCommitsThatMoveAKnownMacroChangeIt) {
  const std::vector<NumberingCase> cases = {
      {"unchanged", {Macro(1, u"a"), Macro(2, u"b")}, false},
      {"appended", {Macro(1, u"a"), Macro(2, u"b"), Macro(3, u"c", true)}, false},
      {"renamed", {Macro(1, u"a2"), Macro(2, u"b")}, false},
      {"first deleted", {Macro(2, u"b")}, true},
      {"last deleted", {Macro(1, u"a")}, true},
      {"reordered", {Macro(2, u"b"), Macro(1, u"a")}, true},
      {"deleted, id reused in place", {Macro(1, u"new", true), Macro(2, u"b")}, true},
  };
  const keys::MapLanguageTexts texts;
  for (const NumberingCase& c : cases) {
    HostModel model;
    ASSERT_TRUE(model.macros.Install({Macro(1, u"a"), Macro(2, u"b")}));
    std::vector<MacroRecord> working = c.working;
    ASSERT_TRUE(CommitMacroList(model, working, nullptr, texts, 0)) << c.what;
    EXPECT_EQ(model.macroNumberingChanged, c.changed) << c.what;
    EXPECT_FALSE(model.macroDeletedInUse) << c.what;  // the editor's flag is the editor's
  }
}

}  // namespace
}  // namespace vardex::hostmodel
