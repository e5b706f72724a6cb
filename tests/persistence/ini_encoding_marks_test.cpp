// An INI file keeps its encoding across writes: its byte-order mark byte for byte, its 8-bit or
// UTF-16 form, and every line the write does not touch. A value the file's encoding cannot hold
// is stored as well as that encoding allows, never by changing the encoding.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "persistence/ini_store.h"
#include "persistence/text_codec.h"
#include "support/temp_folder.h"

namespace vardex::persistence {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::Utf16File;
using testing::WriteBytes;

DecodedText Decode(const std::string& bytes) {
  return DecodeFileText({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

// A fuzzer-found file: a UTF-8 mark, then FF FE and bytes that are not UTF-8. Dropping the mark
// on write turned it into a "UTF-16" file at the next read.
const std::string kMarkThenUtf16Mark(
    "\xEF\xBB\xBF\xFF\xFE[\xFF\xFF\x00M\x00+\x00\x00\x00\x00\x00\x00\x00\x1E\x00\n\x00=\x00\n"
    "\x00=\x00\n\x00=\x00",
    33);

TEST(IniEncodingMarks, AUtf8MarkBeforeNonUtf8BytesSurvivesRepeatedRuns) {
  TempFolder folder;
  const auto file = folder / "zuza.ini";
  WriteBytes(file, kMarkThenUtf16Mark);
  // Two runs of the program, each switching the lighting once.
  for (const char16_t* state : {u"1", u"0"}) {
    ASSERT_TRUE(WriteIniString(file, u"KEYCOLOR", u"DengCheck", state));
    EXPECT_EQ(ReadIniString(file, u"KEYCOLOR", u"DengCheck", u"x"), state);
  }
  ASSERT_TRUE(WriteIniString(file, u"PRESENTMODE", u"mode", u"7"));
  const std::string bytes = ReadBytes(file);
  EXPECT_EQ(bytes.substr(0, kMarkThenUtf16Mark.size()), kMarkThenUtf16Mark);
  EXPECT_EQ(Decode(bytes).encoding, TextEncoding::Latin1);
  EXPECT_EQ(ReadIniString(file, u"keycolor", u"dengcheck", u"x"), u"0");
  EXPECT_EQ(ReadIniString(file, u"PresentMode", u"MODE", u"x"), u"7");
}

struct MarkCase {
  const char* name;
  std::string original;  // "[A]\r\nkeep=..." in some encoding, ending in a line break
  TextEncoding encoding;
  std::string writtenValue;  // how u"é€" lands in the file's encoding
  friend void PrintTo(const MarkCase& c, std::ostream* out) { *out << c.name; }
};

class IniEncodingMarksKept : public ::testing::TestWithParam<MarkCase> {};

TEST_P(IniEncodingMarksKept, WritesKeepTheMarkTheEncodingAndTheUntouchedBytes) {
  const MarkCase& c = GetParam();
  ASSERT_EQ(Decode(c.original).encoding, c.encoding) << c.name;
  TempFolder folder;
  const auto file = folder / "settings.ini";
  WriteBytes(file, c.original);

  // "é" fits every encoding; "€" does not fit Latin-1, which is no reason to leave Latin-1.
  ASSERT_TRUE(WriteIniString(file, u"A", u"new", u"\u00E9\u20AC"));
  const std::string bytes = ReadBytes(file);
  EXPECT_EQ(bytes.substr(0, c.original.size()), c.original) << c.name;
  EXPECT_EQ(bytes.substr(c.original.size()), c.writtenValue) << c.name;
  const DecodedText again = Decode(bytes);
  EXPECT_EQ(again.encoding, c.encoding) << c.name;
  EXPECT_EQ(again.utf8Bom, Decode(c.original).utf8Bom) << c.name;
}

std::string Utf16Tail(std::u16string_view text) { return Utf16File(text).substr(2); }

INSTANTIATE_TEST_SUITE_P(
    Encodings, IniEncodingMarksKept,
    ::testing::Values(
        MarkCase{"utf8", "[A]\r\nkeep=\xC3\xA9\r\n", TextEncoding::Utf8,
                 "new=\xC3\xA9\xE2\x82\xAC\r\n"},
        MarkCase{"utf8 with mark", "\xEF\xBB\xBF[A]\r\nkeep=\xC3\xA9\r\n", TextEncoding::Utf8,
                 "new=\xC3\xA9\xE2\x82\xAC\r\n"},
        MarkCase{"latin1", "[A]\r\nkeep=\xE9\r\n", TextEncoding::Latin1, "new=\xE9?\r\n"},
        MarkCase{"latin1 with utf8 mark", "\xEF\xBB\xBF[A]\r\nkeep=\xE9\r\n", TextEncoding::Latin1,
                 "new=\xE9?\r\n"},
        MarkCase{"latin1 with mark then FF FE", "\xEF\xBB\xBF\xFF\xFE\r\n[A]\r\nkeep=\xE9\r\n",
                 TextEncoding::Latin1, "new=\xE9?\r\n"},
        MarkCase{"utf16", Utf16File(u"[A]\r\nkeep=\u00E9\r\n"), TextEncoding::Utf16LeBom,
                 Utf16Tail(u"new=\u00E9\u20AC\r\n")}),
    [](const ::testing::TestParamInfo<MarkCase>& param) {
      std::string name = param.param.name;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace vardex::persistence
