// The application profile rules: their file format (read, written, refused), the matching and
// the fallback.
#include "session/app_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/file_read.h"
#include "support/temp_folder.h"

namespace vardex::session {
namespace {

using platform::focus::FocusedWindow;

// The format, matching and file tests share these rules. The match table expects their positions
// (0 the title rule, 1 the plain Firefox rule, 2 the terminal), so a rule added in front or moved
// shifts those numbers.
AppRules SampleRules() {
  AppRules rules;
  rules.enabled = true;
  rules.fallback = 0;
  // Profiles count from 0 here. The first two rules name the same application in different letter
  // case, the narrower one first: with the order reversed, the rule with the empty title would win
  // for every title.
  rules.rules = {{"firefox", 1, "YouTube"}, {"Firefox", 2, ""}, {"org.gnome.Terminal", 0, ""}};
  return rules;
}

TEST(AppRulesFormat, WrittenRulesReadBackTheSame) {
  // The default-made rules cover a file with an empty rule list, which must also read back as
  // equal.
  for (AppRules rules : {SampleRules(), AppRules{}}) {
    const AppRulesParse parsed = ParseAppRules(FormatAppRules(rules));
    ASSERT_TRUE(parsed.rules.has_value()) << parsed.error;
    EXPECT_EQ(*parsed.rules, rules);
  }
}

TEST(AppRulesFormat, ReadsWhatAPersonWrites) {
  // One text mixes a byte order mark, CRLF and LF line ends, both comment signs, blank lines and
  // loose spaces around names and values.
  const AppRulesParse parsed = ParseAppRules(
      "\xEF\xBB\xBF; mine\r\n[application-profiles]\r\n  version=1\n fallback = keep\n\n"
      "[rule]\n# a game\napplication =  steam_app_42 \nprofile=3\ntitle = Level  editor\n");
  ASSERT_TRUE(parsed.rules.has_value()) << parsed.error;
  // The text has no enabled line, so this is the value a file gets when it doesn't say.
  EXPECT_FALSE(parsed.rules->enabled);
  EXPECT_EQ(parsed.rules->fallback, kLeaveProfile);
  ASSERT_EQ(parsed.rules->rules.size(), 1u);
  // The file counts profiles from 1, so profile=3 is read as 2. Spaces around a value are dropped,
  // but the two inside the title stay, as the title is matched as text.
  EXPECT_EQ(parsed.rules->rules[0], (AppRule{"steam_app_42", 2, "Level  editor"}));
}

struct Refused {
  const char* name;
  std::string text;
  // Counted from 1. 0 means that the error belongs to the whole file, as with an empty,
  // versionless or too large one. A rule lacking a field is reported at its [rule] line, a bad
  // value at its own line.
  size_t line;
};

class AppRulesRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(AppRulesRefused, NamesTheLine) {
  const AppRulesParse parsed = ParseAppRules(GetParam().text);
  EXPECT_FALSE(parsed.rules.has_value());
  EXPECT_FALSE(parsed.error.empty());
  EXPECT_EQ(parsed.line, GetParam().line) << parsed.error;
}

const std::string kHead = "[application-profiles]\nversion = 1\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, AppRulesRefused,
    ::testing::Values(
        Refused{"Empty", "", 0}, Refused{"NoVersion", "[application-profiles]\n", 0},
        Refused{"LaterVersion", "[application-profiles]\nversion = 2\n", 2},
        Refused{"VersionTwice", kHead + "version = 1\n", 3},
        Refused{"ProfileZero", kHead + "[rule]\napplication = a\nprofile = 0\n", 5},
        Refused{"ProfileWord", kHead + "[rule]\napplication = a\nprofile = two\n", 5},
        Refused{"NoApplication", kHead + "[rule]\nprofile = 1\n", 3},
        Refused{"EmptyApplication", kHead + "[rule]\napplication =\nprofile = 1\n", 3},
        Refused{"NoProfileBeforeNextRule",
                kHead + "[rule]\napplication = a\n[rule]\napplication = b\nprofile = 1\n", 3},
        Refused{"UnknownName", kHead + "colour = red\n", 3},
        Refused{"UnknownSection", kHead + "[rules]\n", 3},
        Refused{"RuleBeforeHead", "[rule]\napplication = a\nprofile = 1\n" + kHead, 1},
        Refused{"NoEquals", kHead + "enabled\n", 3},
        Refused{"BadEnabled", kHead + "enabled = yes\n", 3},
        Refused{"BadFallback", kHead + "fallback = 4\n", 3},
        Refused{"ControlCharacter", kHead + "[rule]\napplication = a\x01z\nprofile = 1\n", 4},
        Refused{"BrokenUtf8", kHead + "[rule]\napplication = a\xC3\nprofile = 1\n", 4},
        Refused{"OverlongUtf8", kHead + "[rule]\napplication = \xC0\xAF\nprofile = 1\n", 4},
        Refused{"LongApplication",
                kHead + "[rule]\napplication = " + std::string(kMaxAppIdBytes + 1, 'a') +
                    "\nprofile = 1\n",
                3},
        Refused{"TooManyRules",
                [] {
                  std::string text = kHead;
                  for (size_t i = 0; i <= kMaxAppRules; ++i)
                    text += "[rule]\napplication = a\nprofile = 1\n";
                  return text;
                }(),
                3 + 3 * kMaxAppRules},
        Refused{"TooLarge", kHead + std::string(kMaxAppRulesFileBytes, '#'), 0}),
    [](const auto& param) { return std::string(param.param.name); });

struct MatchCase {
  const char* name;
  FocusedWindow window;
  // The profile to switch to, then the index of the rule that chose it, or -1 when the fallback
  // did.
  AppDecision expected;
};

class AppRulesMatch : public ::testing::TestWithParam<MatchCase> {};

// The first rule that names one of the window's ids (any letter case) and whose title part the
// window's title holds wins; else the fallback.
TEST_P(AppRulesMatch, FirstMatchingRuleElseFallback) {
  // For the ids Navigator and firefox, the title "Music - youtube — Mozilla" holds YouTube in
  // other letter case, so rule 0 gives {1, 0}. "News" does not, so rule 1 gives {2, 1}. An id must
  // match whole: "fire" reaches the fallback.
  EXPECT_EQ(DecideProfile(SampleRules(), GetParam().window), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppRulesMatch,
    ::testing::Values(
        MatchCase{
            "TitleRuleFirst", {{"Navigator", "firefox"}, "Music - youtube — Mozilla"}, {1, 0}},
        MatchCase{"TitleMissesSoNextRule", {{"Navigator", "firefox"}, "News"}, {2, 1}},
        MatchCase{"InstanceMatches", {{"FIREFOX", "Something"}, ""}, {2, 1}},
        MatchCase{"WaylandAppId", {{"org.gnome.terminal"}, "~"}, {0, 2}},
        MatchCase{"NoPartialId", {{"fire"}, "YouTube"}, {0, -1}},
        MatchCase{"NoIdsFallback", {{}, ""}, {0, -1}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AppRulesMatchFallback, LeaveWhenNoFallback) {
  AppRules rules = SampleRules();
  rules.fallback = kLeaveProfile;
  // No sample rule names xterm, so the decision carries the fallback itself, here the value that
  // means no switch.
  EXPECT_EQ(DecideProfile(rules, {{"xterm", "XTerm"}, ""}), (AppDecision{kLeaveProfile, -1}));
}

class AppRulesFileTest : public ::testing::Test {
 protected:
  vardex::testing::TempFolder folder_;
  // Built from folder_, so it must stay declared after it.
  std::filesystem::path file_ = AppRulesPath(folder_ / "config");
};

TEST_F(AppRulesFileTest, MissingThenSavedThenLoaded) {
  EXPECT_EQ(LoadAppRules(file_).state, AppRulesFileState::Missing);
  // The test makes no folder first, so saving has to create the parent folder itself.
  ASSERT_TRUE(SaveAppRules(file_, SampleRules()));
  const AppRulesFile loaded = LoadAppRules(file_);
  EXPECT_EQ(loaded.state, AppRulesFileState::Loaded);
  EXPECT_EQ(loaded.rules, SampleRules());
  EXPECT_EQ(file_.parent_path().filename(), "vardex-tolmar");
}

// A damaged file turns the rules off and stays as it is; a save keeps it beside the new one.
TEST_F(AppRulesFileTest, DamagedFileIsOffAndKeptWhenReplaced) {
  // An ofstream creates no folders. Without this the write would fail silently and the load would
  // report Missing.
  std::filesystem::create_directories(file_.parent_path());
  const std::string damaged = "[application-profiles]\nversion = 1\nenabled = true\n[rule]\n";
  // The unnamed stream closes at the end of this statement, so the text is on disk before the
  // load.
  std::ofstream(file_) << damaged;
  const AppRulesFile loaded = LoadAppRules(file_);
  EXPECT_EQ(loaded.state, AppRulesFileState::Damaged);
  EXPECT_FALSE(loaded.rules.enabled);
  EXPECT_NE(loaded.error.find("line 4"), std::string::npos) << loaded.error;

  ASSERT_TRUE(SaveAppRules(file_, SampleRules()));
  auto kept = file_;
  // Appends to the file name itself, where /= would add a path component.
  kept += ".damaged";
  EXPECT_EQ(platform::os::ReadTextFileBounded(kept, 1024), damaged);
  EXPECT_EQ(LoadAppRules(file_).rules, SampleRules());
}

}  // namespace
}  // namespace vardex::session
