/*
 * Pins the byte layout of a stored macro and the limits around it. EncodeMacroRecord writes a
 * fixed-size record: a name area of 500 bytes, further fields up to offset 512, then the step
 * slots. The two directions treat excess differently: encoding cuts a long name or step list,
 * while decoding refuses a step count over 4000 or a short buffer.
 */
#include "hostmodel/macro_record.h"

#include <gtest/gtest.h>

#include "platform/le_bytes.h"

namespace vardex::hostmodel {

using platform::ReadLeU16;
using platform::ReadLeU32;
using platform::WriteLeU16;
namespace {

MacroRecord SampleMacro() {
  MacroRecord macro;
  macro.name = u"ab\u2191";
  macro.cycles = 7;
  macro.newFlag = 1;
  macro.id = 42;
  macro.steps = {{120, 0x01E, kMacroPress}, {40960, 0x171, kMacroRelease}};
  return macro;
}

TEST(MacroRecordTest, LayoutOfTheStoredForm) {
  const std::vector<uint8_t> bytes = EncodeMacroRecord(SampleMacro());
  // 512 + 4000 * 8 = 32512 bytes, however few steps are used.
  ASSERT_EQ(bytes.size(), 32512u);
  EXPECT_EQ(ReadLeU16(bytes, 0), u'a');
  EXPECT_EQ(ReadLeU16(bytes, 4), 0x2191);
  EXPECT_EQ(ReadLeU16(bytes, 6), 0);  // terminator
  EXPECT_EQ(bytes[500], 7);
  EXPECT_EQ(bytes[501], 0);
  EXPECT_EQ(ReadLeU16(bytes, 502), 1);
  EXPECT_EQ(ReadLeU16(bytes, 506), 42);
  EXPECT_EQ(ReadLeU16(bytes, 508), 2);
  EXPECT_EQ(ReadLeU32(bytes, 512), 120u);
  EXPECT_EQ(ReadLeU16(bytes, 516), 0x01E);
  EXPECT_EQ(ReadLeU16(bytes, 518), kMacroPress);
  // The second step starts at 512 + 8; a step is one 4-byte value followed by two 2-byte ones.
  EXPECT_EQ(ReadLeU32(bytes, 520), 40960u);
  EXPECT_EQ(ReadLeU16(bytes, 526), kMacroRelease);
  EXPECT_EQ(ReadLeU32(bytes, 528), 0u);  // unused steps are zero
  EXPECT_EQ(DecodeMacroRecord(bytes), SampleMacro());
}

TEST(MacroRecordTest, LimitsOnEncodeAndDecode) {
  MacroRecord macro = SampleMacro();
  macro.name = std::u16string(300, u'x');
  macro.steps.resize(4001);
  const std::vector<uint8_t> bytes = EncodeMacroRecord(macro);
  // Counting from 0, the last unit is 249, at byte 249 * 2 = 498.
  EXPECT_EQ(ReadLeU16(bytes, 498), 0);  // the 250th unit stays the terminator
  EXPECT_EQ(ReadLeU16(bytes, 508), 4000);
  const auto decoded = DecodeMacroRecord(bytes);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->name.size(), 249u);
  EXPECT_EQ(decoded->steps.size(), 4000u);

  std::vector<uint8_t> unterminated(bytes);
  WriteLeU16(unterminated, 498, u'y');  // 250 units without a zero: read 249 characters
  EXPECT_EQ(DecodeMacroRecord(unterminated)->name.size(), 249u);

  std::vector<uint8_t> tooManySteps(bytes);
  WriteLeU16(tooManySteps, 508, 4001);
  EXPECT_FALSE(DecodeMacroRecord(tooManySteps).has_value());
  // The largest count the 16-bit field can hold must be refused as well.
  WriteLeU16(tooManySteps, 508, 0xFFFF);
  EXPECT_FALSE(DecodeMacroRecord(tooManySteps).has_value());

  // One byte short of a full record.
  EXPECT_FALSE(DecodeMacroRecord(std::span(bytes).first(32511)).has_value());
  std::vector<uint8_t> small(100);
  EXPECT_FALSE(EncodeMacroRecord(macro, small));
}

}  // namespace
}  // namespace vardex::hostmodel
