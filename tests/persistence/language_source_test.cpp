/*
 * Tests the two checks on language files and the placeholder search, with small documents written
 * in place. The checks return a list of sentences, so the expected lists fix their wording and
 * order as well as what is found.
 */
#include "persistence/language_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/text_encoding.h"

namespace vardex::persistence {
namespace {

using Findings = std::vector<std::string>;

IniDocument Doc(std::string_view text) { return IniDocument(keys::FromUtf8(text)); }

TEST(FormatPlaceholders, FindsEachConversionInOrder) {
  struct Case {
    const char16_t* text;
    std::vector<std::string> expected;
  };
  // Flags, width and length stay part of a placeholder, so %5u differs from %u. A doubled percent
  // sign is plain text, and so is "% o" in "50% off", although printf knows a blank as a flag.
  const Case cases[] = {
      {u"Key %d", {"%d"}},
      {u"The file %s is not valid: %d", {"%s", "%d"}},
      {u"Version %1, D%2", {"%1", "%2"}},
      {u"%ls and %5u and %-03x", {"%ls", "%5u", "%-03x"}},
      {u"100%% sure, 50% off, %", {}},
      {u"%q is no conversion", {}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatPlaceholders(c.text), c.expected) << keys::ToUtf8(c.text);
  }
}

TEST(CompareWithReference, NamesMissingForeignAndChangedPlaceholderKeys) {
  const IniDocument english =
      Doc("[TEXT]\nA=Key %d\nB=File %s, key %d\nC=Plain\n[LIGHT]\nUsb=Rate\n[MODE]\n1=Wave\n");
  // Translated values pass, and the key b matches B, so case in key names does not count.
  EXPECT_EQ(CompareWithReference(english, Doc("[TEXT]\nA=Taste %d\nb=Datei %s, Taste %d\n"
                                              "C=Schlicht\n[LIGHT]\nUsb=Rate\n[MODE]\n1=Welle\n")),
            Findings{});
  // The order of placeholders counts: B has the same two as English, but swapped. Within a section
  // the reference's keys come first, then the foreign ones.
  EXPECT_EQ(CompareWithReference(
                english, Doc("[TEXT]\nA=Taste\nB=Taste %d, Datei %s\nD=Neu\n[LIGHT]\n[MODE]\n"
                             "1=Welle %1\n")),
            (Findings{"[TEXT] A has the placeholders none instead of %d",
                      "[TEXT] B has the placeholders %d %s instead of %s %d", "[TEXT] C is missing",
                      "[TEXT] D is not a key of the reference", "[LIGHT] Usb is missing",
                      "[MODE] 1 has the placeholders %1 instead of none"}));
}

TEST(CheckLanguageText, NamesTwiceGivenKeysOverlongValuesAndMissingSections) {
  EXPECT_EQ(CheckLanguageText(Doc("[TEXT]\nA=1\n[LIGHT]\n[MODE]\n")), Findings{});
  // One character past the longest value allowed, which the message gives as 259.
  const std::string overlong(kLongestLanguageValue + 1, 'x');
  EXPECT_EQ(CheckLanguageText(Doc("[TEXT]\nA=1\na=2\nB=" + overlong + "\n[MODE]\n")),
            (Findings{"[TEXT] a is given twice", "[TEXT] B is longer than 259 characters",
                      "[LIGHT] is missing"}));
}

}  // namespace
}  // namespace vardex::persistence
