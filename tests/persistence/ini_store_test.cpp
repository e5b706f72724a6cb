/*
 * Checks reading and writing of INI values, from whole files down to the line editing and number
 * scanning. The parameterised tests run on one sample stored as 8-bit text and as UTF-16; the
 * others set up small inputs of their own. Files live in temporary folders, so no test sees
 * another's writes. Several writes are judged by the whole resulting text, which shows that
 * untouched lines survive.
 */
#include "persistence/ini_store.h"

#include <gtest/gtest.h>

#include "keys/text_encoding.h"
#include "persistence/ini_document.h"
#include "persistence/ini_file_access.h"
#include "persistence/number_text.h"
#include "persistence/text_codec.h"
#include "support/temp_folder.h"

namespace vardex::persistence {
namespace {

using vardex::testing::ReadBytes;
using vardex::testing::TempFolder;
using vardex::testing::Utf16File;
using vardex::testing::WriteBytes;

// Holds the awkward cases: blanks around name and value, an empty value, a line without an equals
// sign, and a second [language] section that lookups must not reach.
constexpr std::string_view kSample =
    "; settings\r\n"
    "[Language]\r\n"
    "  Title = Hello world  \r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "[language]\r\n"
    "Title=second section never wins\r\n"
    "[Other]\r\n"
    "title=other\r\n";

struct ReadCase {
  const char* section;
  const char* key;
  std::u16string_view expected;
};

class IniReadTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    const bool utf16 = GetParam();
    WriteBytes(file_, utf16 ? Utf16File(keys::FromUtf8(kSample)) : std::string(kSample));
  }
  // Must stay declared before file_, whose initializer uses it, because members are initialised in
  // declaration order.
  TempFolder folder_;
  std::filesystem::path file_ = folder_ / "sample.ini";
};

TEST_P(IniReadTest, FollowsTheAccessRulesInBothEncodings) {
  const ReadCase cases[] = {
      {"LANGUAGE", "title", u"Hello world"},  // names ignore case, blanks trimmed
      {"Language", "Empty", u""},             // present but empty: not the default
      {"Language", "NoEquals", u"default"},   // no '=': no value
      {"Language", "Missing", u"default"},
      {"Nowhere", "Title", u"default"},
      {"Other", "TITLE", u"other"},
      {"; settings", "x", u"default"},
  };
  for (const auto& c : cases) {
    // No case expects 99, so a length that is not written shows up.
    size_t length = 99;
    const std::u16string value =
        ReadIniString(file_, keys::FromUtf8(c.section), keys::FromUtf8(c.key), u"default",
                      kIniReadCapacity, &length);
    EXPECT_EQ(value, c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(length, value.size());
  }
}

TEST_P(IniReadTest, CutsValueAndDefaultToCapacityLessOne) {
  // The capacity includes a terminator: 6 leaves five characters, 3 leaves two of the default, and
  // 1 or 0 leave nothing.
  EXPECT_EQ(ReadIniString(file_, u"Language", u"Title", u"x", 6), u"Hello");
  EXPECT_EQ(ReadIniString(file_, u"Language", u"Missing", u"abcdef", 3), u"ab");
  EXPECT_EQ(ReadIniString(file_, u"Language", u"Title", u"x", 1), u"");
  EXPECT_EQ(ReadIniString(file_, u"Language", u"Title", u"x", 0), u"");
}

TEST_P(IniReadTest, WriteKeepsEncodingAndEveryOtherLine) {
  // The existing line keeps its spelling Title but loses its indent and the blanks around the
  // value.
  ASSERT_TRUE(WriteIniString(file_, u"language", u"TITLE", u"Replaced"));
  // Goes to the end of the first [Language] section, not into the [language] that follows.
  ASSERT_TRUE(WriteIniString(file_, u"Language", u"New", u"added"));
  ASSERT_TRUE(WriteIniString(file_, u"Fresh", u"k", u"v"));
  const std::string bytes = ReadBytes(file_);
  const DecodedText decoded =
      DecodeFileText({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  // The 8-bit sample is pure ASCII, which is reported as UTF-8.
  EXPECT_EQ(decoded.encoding, GetParam() ? TextEncoding::Utf16LeBom : TextEncoding::Utf8);
  EXPECT_EQ(decoded.text,
            u"; settings\r\n"
            u"[Language]\r\n"
            u"Title=Replaced\r\n"
            u"Empty=\r\n"
            u"NoEquals\r\n"
            u"New=added\r\n"
            u"[language]\r\n"
            u"Title=second section never wins\r\n"
            u"[Other]\r\n"
            u"title=other\r\n"
            u"\r\n"
            u"[Fresh]\r\n"
            u"k=v\r\n");
}

INSTANTIATE_TEST_SUITE_P(Encodings, IniReadTest, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Utf16" : "EightBit"; });

TEST(IniStore, MissingFileGivesDefaultAndWriteCreatesIt) {
  TempFolder folder;
  const auto file = folder / "new.ini";
  EXPECT_EQ(ReadIniString(file, u"S", u"K", u"dflt"), u"dflt");
  ASSERT_TRUE(WriteIniString(file, u"S", u"K", u"Zoë"));
  EXPECT_EQ(ReadBytes(file), "[S]\r\nK=Zo\xC3\xAB\r\n");
  EXPECT_EQ(ReadIniString(file, u"s", u"k", u"dflt"), u"Zoë");
}

TEST(IniStore, WriteIntoMissingFolderFailsAndLineBreaksCannotSplitALine) {
  TempFolder folder;
  EXPECT_FALSE(WriteIniString(folder / "no/such/file.ini", u"S", u"K", u"v"));
  const auto file = folder / "f.ini";
  ASSERT_TRUE(WriteIniString(file, u"S", u"K", u"one\r\n[Evil]\r\nx=y"));
  EXPECT_EQ(ReadIniString(file, u"Evil", u"x", u"none"), u"none");
  // Each CR and each LF becomes one blank, so a CRLF turns into two and [Evil] stays inside the
  // value.
  EXPECT_EQ(ReadIniString(file, u"S", u"K", u""), u"one  [Evil]  x=y");
}

TEST(IniStore, EightBitFileThatIsNotUtf8IsReadAndWrittenAsLatin1) {
  TempFolder folder;
  const auto file = folder / "latin.ini";
  // 0xE9 followed by a line feed is not valid UTF-8, so the file is taken as Latin-1. There U+00FC
  // fits in one byte, while U+4E2D does not and is stored as a question mark.
  WriteBytes(file, "[S]\nName=Caf\xE9\n");
  EXPECT_EQ(ReadIniString(file, u"S", u"Name", u""), u"Café");
  ASSERT_TRUE(WriteIniString(file, u"S", u"Other", u"\u00FC\u4E2D"));
  EXPECT_EQ(ReadBytes(file), "[S]\nName=Caf\xE9\nOther=\xFC?\n");
}

TEST(IniDocument, FileWithoutFinalNewlineGetsKeyAppendedCleanly) {
  // The open last line is closed first, with the LF the text already uses; an empty document has
  // no style to copy and gets CRLF.
  IniDocument document(u"[A]\nx=1");
  document.SetValue(u"A", u"y", u"2");
  EXPECT_EQ(document.Text(), u"[A]\nx=1\ny=2\n");
  IniDocument empty(u"");
  empty.SetValue(u"A", u"y", u"2");
  EXPECT_EQ(empty.Text(), u"[A]\r\ny=2\r\n");
}

TEST(CIniFileTest, ReadsWithLargeCapacityAndGivesNothingForEmptyValues) {
  TempFolder folder;
  const auto file = folder / "skin.ini";
  const std::u16string longValue(3000, u'x');
  ASSERT_TRUE(WriteIniString(file, u"S", u"Long", longValue));
  ASSERT_TRUE(WriteIniString(file, u"S", u"Empty", u""));
  IniFileAccess ini(keys::FromUtf8(file.string()));
  EXPECT_EQ(ini.ReadString(u"S", u"Long", u"")->size(), kIniFileReadCapacity - 1);
  // Unlike ReadIniString, a present but empty value gives nullopt; the default is for a missing
  // key.
  EXPECT_FALSE(ini.ReadString(u"S", u"Empty", u"default").has_value());
  EXPECT_EQ(*ini.ReadString(u"S", u"Missing", u"default"), u"default");
  EXPECT_TRUE(ini.WriteString(u"S", u"K", u"v"));
  IniFileAccess unset;
  EXPECT_FALSE(unset.ReadString(u"S", u"K", u"d").has_value());
  EXPECT_FALSE(unset.WriteString(u"S", u"K", u"v"));
  // An overlong path is cut to the capacity less one, not refused.
  IniFileAccess longPath(std::u16string(400, u'p'));
  EXPECT_EQ(longPath.Path()->size(), kIniFilePathCapacity - 1);
}

TEST(NumberText, ScansLikeScanfAndKeepsUnreadFields) {
  std::array<int, 4> fields{7, 7, 7, 7};
  // Scanning stops at x, so 9 is not reached and the last two fields keep their 7.
  EXPECT_EQ(ScanDecimalList(u" 12, 34,x,9", fields), 2u);
  EXPECT_EQ(fields, (std::array<int, 4>{12, 34, 7, 7}));
  // A number too large for int is held at 2147483647 instead of wrapping round, and still counts
  // as read.
  EXPECT_EQ(ScanDecimalList(u"-5,+6,99999999999,0", fields), 4u);
  EXPECT_EQ(fields, (std::array<int, 4>{-5, 6, 2147483647, 0}));
  EXPECT_EQ(ScanDecimalList(u"yes", fields), 0u);
}

}  // namespace
}  // namespace vardex::persistence
