/*
 * Checks how rectangle text from an ini file becomes four numbers, first on bare strings and then
 * through an IniSource. Parsing goes from left to right and stops at the first field that does not
 * fit, and the fields not reached keep the value 1. The same 1,1,1,1 results from a missing key,
 * which IsParkedAtOrigin() recognises.
 */
#include "skin/core/skin_rect.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace vardex::skin {
namespace {

struct RectCase {
  const char* text;
  SkinRect expected;
};

// The quotes keep blanks and the empty string visible in a failure report.
void PrintTo(const RectCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseSkinRectTest : public testing::TestWithParam<RectCase> {};

TEST_P(ParseSkinRectTest, ParsesLikeScanfAndKeepsTheMissingKeyValuesForUnparsedFields) {
  EXPECT_EQ(ParseSkinRect(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseSkinRectTest,
    testing::Values(RectCase{"10,20,30,40,extra", {10, 20, 30, 40}},
                    RectCase{"10,20,30,40", {10, 20, 30, 40}},
                    RectCase{" 10, 20,\t30, 40", {10, 20, 30, 40}},  // %d skips blanks
                    RectCase{"10 ,20,30,40", {10, 1, 1, 1}},         // the comma must follow
                    RectCase{"-5,+7,3,2", {-5, 7, 3, 2}}, RectCase{"10,20", {10, 20, 1, 1}},
                    RectCase{"", {1, 1, 1, 1}}, RectCase{"abc", {1, 1, 1, 1}},
                    RectCase{"99999999999,5,5,5", {1, 1, 1, 1}},  // out of range: no parse
                    RectCase{"1,1,1,1,x", {1, 1, 1, 1}}));

// An ini held in memory. The fallback is returned only when the key is absent; a key stored with
// an empty value gives the empty string.
class MapIni : public IniSource {
 public:
  std::map<std::string, std::string> values;  // "SECTION/key"
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view fallback) const override {
    const auto it = values.find(std::string(section) + "/" + std::string(key));
    return it == values.end() ? std::string(fallback) : it->second;
  }
};

TEST(ReadSkinRect, MissingKeyGivesTheParkedOneByOneRectangle) {
  MapIni ini;
  // Differs from the next entry only in its first number. The pair shows that position decides,
  // not size: 1,1,80,20 counts as parked and 2,1,80,20 does not.
  ini.values["BUTTONINFO/FUNC_G1"] = "2,1,80,20";
  ini.values["BUTTONINFO/KEY_0B7"] = "1,1,80,20";
  const SkinRect missing = ReadSkinRect(ini, kButtonSection, "KEY_01E");
  EXPECT_EQ(missing, (SkinRect{1, 1, 1, 1}));
  EXPECT_TRUE(IsParkedAtOrigin(missing));
  EXPECT_TRUE(IsParkedAtOrigin(ReadSkinRect(ini, kButtonSection, "KEY_0B7")));
  EXPECT_FALSE(IsParkedAtOrigin(ReadSkinRect(ini, kButtonSection, "FUNC_G1")));
}

}  // namespace
}  // namespace vardex::skin
