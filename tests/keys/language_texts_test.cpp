/*
 * Checks the text helpers used with language files: printf-like formatting with one argument,
 * lookup by key, and conversion between UTF-8 and UTF-16. Odd input still gives a result:
 * conversions that cannot be used stay in the text, and malformed bytes become U+FFFD. A missing
 * key gives a visible marker, which sets it apart from an empty text.
 */
#include "keys/language_texts.h"

#include <gtest/gtest.h>

#include "keys/text_encoding.h"
#include "keys/text_format.h"

namespace vardex::keys {
namespace {

TEST(LanguageTextsTest, FormatTakesOneUnsignedSafely) {
  // Only the first number conversion takes the value; later ones, other kinds and absurd widths
  // are copied as they stand.
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {
      {u"Key %d", u"Key 85"},    {u"%u!", u"85!"},
      {u"%04X", u"0055"},        {u"[%-4d]", u"[85  ]"},
      {u"%5i", u"   85"},        {u"%x", u"55"},
      {u"100%% %d", u"100% 85"}, {u"%d and %d", u"85 and %d"},
      {u"%s %d", u"%s 85"},      {u"%n%p", u"%n%p"},
      {u"end %", u"end %"},      {u"no format", u"no format"},
      {u"%99999d", u"%99999d"},
  };
  for (auto [format, expected] : cases)
    EXPECT_EQ(FormatWithUnsigned(format, 85), expected) << ToUtf8(format);
  EXPECT_EQ(FormatWithUnsigned(u"%u", 4294967295u), u"4294967295");
}

TEST(LanguageTextsTest, LookupsAndJoining) {
  EXPECT_EQ(EchoLanguageTexts().GetText("MAIN_CAPTION"), u"MAIN_CAPTION");
  MapLanguageTexts texts;
  texts.Set("EMPTY", u"");
  EXPECT_EQ(texts.GetText("EMPTY"), u"");
  EXPECT_EQ(texts.GetText("MISSING"), u"#Error");
  EXPECT_EQ(AppendDecimal(u"Macro", 12), u"Macro12");
  EXPECT_EQ(AppendDecimal(u"", -3), u"-3");
}

TEST(LanguageTextsTest, Utf8Conversion) {
  const std::u16string text = u"Num \u2191 \U0001F600 \u00e9";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  EXPECT_EQ(ToUtf8(u"\u2191"), "\xE2\x86\x91");
  // The literal is split because a hex escape runs on while hex digits follow: \xFFb would be one
  // escape.
  EXPECT_EQ(FromUtf8("a\xFF"
                     "b"),
            u"a\uFFFD"
            "b");
  EXPECT_EQ(FromUtf8("\xE2\x86"), u"\uFFFD\uFFFD");                        // cut sequence
  EXPECT_EQ(FromUtf8("\xC0\xAF"), u"\uFFFD");                              // overlong
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");  // lone surrogate
}

// A %d that is passed over does not use up the argument, so the %s after it still gets the text.
TEST(TextFormat, OnlyTheFirstTextConversionTakesTheArgument) {
  EXPECT_EQ(FormatWithText(u"File %s is bad", u"/a/b.zpr"), u"File /a/b.zpr is bad");
  EXPECT_EQ(FormatWithText(u"%d %s %s 100%%", u"x"), u"%d x %s 100%");
  EXPECT_EQ(FormatWithText(u"%ls!%", u"x"), u"x!%");
}

}  // namespace
}  // namespace vardex::keys
