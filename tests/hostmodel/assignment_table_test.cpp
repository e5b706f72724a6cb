/*
 * Checks the 32832-byte key assignment table (a 64-byte header area, then four profiles of 512
 * sixteen-byte records) and the UTF-16 texts kept beside it. A record is reached by profile and
 * row or by one running number, and the same number selects its text slot. The tests go from a
 * single record through the table and its header to the text slots. Packing joins the two: it
 * copies the texts into one block and writes each text's byte offset into the value of its record,
 * so it changes the table it is given.
 */
#include "hostmodel/assignment_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "hostmodel/assignment_strings.h"
#include "hostmodel/table_header.h"
#include "platform/le_bytes.h"

namespace vardex::hostmodel {

using platform::ReadLeU16;
using platform::ReadLeU32;
namespace {

TEST(KeyAssignmentTest, RecordLayoutIsLittleEndianSixteenBytes) {
  const KeyAssignment record{4, 0x0305, 0x11223344, 1, 0xA0B0C0D0};
  std::vector<uint8_t> bytes(kKeyAssignmentSize);
  ASSERT_TRUE(EncodeKeyAssignment(record, bytes));
  const std::vector<uint8_t> expected{0x04, 0x00, 0x05, 0x03, 0x44, 0x33, 0x22, 0x11,
                                      0x01, 0x00, 0x00, 0x00, 0xD0, 0xC0, 0xB0, 0xA0};
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(DecodeKeyAssignment(bytes), record);
  // The macro id is the low half of value: 0x11223344 gives 0x3344.
  EXPECT_EQ(record.MacroId(), 0x3344);
  // One byte short of a record: encoding refuses, while decoding has no failure result and yields
  // a blank record.
  std::vector<uint8_t> shortSpan(15, 0xAA);
  EXPECT_FALSE(EncodeKeyAssignment(record, shortSpan));
  EXPECT_EQ(DecodeKeyAssignment(shortSpan), KeyAssignment{});
}

TEST(AssignmentTableTest, RecordsLieAtTheirOffsetsAndNumbers) {
  AssignmentTable table;
  const KeyAssignment record{2, 0, 0x11D, 1, 0};
  ASSERT_TRUE(table.SetRecord(2, 5, record));
  // 8192 is one profile's 512 rows of 16 bytes, so profile 2, row 5 starts at byte 64 + 16384 + 80
  // = 16528.
  EXPECT_EQ(ReadLeU16(table.Bytes(), 64 + 2 * 8192 + 5 * 16), 2);
  EXPECT_EQ(ReadLeU32(table.Bytes(), 64 + 2 * 8192 + 5 * 16 + 4), 0x11Du);
  EXPECT_EQ(table.RecordAt(2 * 512 + 5), record);
  EXPECT_EQ(RecordNumber(3, 511), 2047);

  // Each pair lies just outside one bound. Row 512 must not spill over into row 0 of the next
  // profile.
  for (auto [profile, row] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 512}}) {
    EXPECT_EQ(RecordNumber(profile, row), -1);
    EXPECT_FALSE(table.SetRecord(profile, row, record));
    EXPECT_EQ(table.Record(profile, row), KeyAssignment{});
  }
  EXPECT_FALSE(table.SetRecordAt(2048, record));
}

TEST(AssignmentTableTest, DefaultTableCarriesGKeyCodesAndANewFileHeader) {
  const AssignmentTable table = AssignmentTable::MakeDefault();
  for (int number = 0; number < kAssignmentRecordCount; ++number) {
    const int row = number % kRowsPerProfile;
    const bool gKeyOfProfile0 = number < kRowsPerProfile && row >= 256 && row < 274;
    KeyAssignment expected;
    // Two runs of nine codes: rows 256 to 264 hold 0x0301 to 0x0309, rows 265 to 273 hold 0x1301
    // to 0x1309. In a default table only profile 0 carries them.
    if (gKeyOfProfile0)
      expected.extra =
          static_cast<uint16_t>(row < 265 ? 0x0301 + (row - 256) : 0x1301 + (row - 265));
    ASSERT_EQ(table.RecordAt(number), expected) << number;
  }
  const auto header = table.HeaderArea();
  EXPECT_EQ(ReadLeU16(header, 0), 0x4446);
  EXPECT_EQ(ReadLeU16(header, 2), 32);
  EXPECT_EQ(ReadLeU16(header, 4), 3);
  EXPECT_EQ(ReadLeU16(header, 6), 1);
  // With no macros or strings the size is the table alone: 64 + 2048 * 16.
  EXPECT_EQ(ReadLeU32(header, 8), 32832u);
  EXPECT_EQ(ReadLeU16(header, 12), 2048);
  EXPECT_EQ(header[31], HeaderChecksum(header));
  EXPECT_EQ(ReadLeU32(header, 32), 0x0020484Bu);
  EXPECT_EQ(ReadLeU32(header, 48), 0x50040C45u);
}

TEST(AssignmentTableTest, HeaderCountsMacrosAndStrings) {
  // The non-zero filling shows up any byte that the writer leaves untouched.
  std::vector<uint8_t> area(64, 0xEE);
  ASSERT_TRUE(WriteTableHeader(area, 3, 40, 1));
  // Each macro counts 32512 bytes, so the total here is 32832 + 97536 + 40 = 130408.
  EXPECT_EQ(ReadLeU32(area, 8), 32832u + 3u * 32512u + 40u);
  EXPECT_EQ(ReadLeU16(area, 14), 3);
  EXPECT_EQ(ReadLeU32(area, 16), 40u);
  EXPECT_EQ(area[30], 1);
  // The checksum is the sum of bytes 0 to 30 modulo 256; byte 31, which stores it, is left out.
  unsigned sum = 0;
  for (int i = 0; i < 31; ++i) sum += area[static_cast<size_t>(i)];
  EXPECT_EQ(area[31], sum % 256);
  EXPECT_EQ(ReadLeU32(area, 20), 0u);  // reserved bytes rewritten
  ASSERT_TRUE(WriteTableHeader(area, 100, 0xFFFFFFF0u));
  EXPECT_EQ(ReadLeU32(area, 8), 0xFFFFFFFFu);  // saturates instead of wrapping
  std::vector<uint8_t> tooShort(63);
  EXPECT_FALSE(WriteTableHeader(tooShort, 0, 0));
}

TEST(AssignmentTableTest, BlockRoundTripsByteForByte) {
  std::vector<uint8_t> block(kAssignmentTableSize);
  // The pattern makes the first header word 0x0A03 instead of 0x4446, so this also shows that
  // FromBytes takes a block of the right size without demanding a valid header.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7 + 3);
  const auto table = AssignmentTable::FromBytes(block);
  ASSERT_TRUE(table.has_value());
  EXPECT_TRUE(std::equal(block.begin(), block.end(), table->Bytes().begin()));
  AssignmentTable copy(*table);
  // Record 0 starts at byte 64, which the pattern set to 195, so blanking it is a visible change.
  copy.SetRecordAt(0, KeyAssignment{});
  EXPECT_NE(copy.RecordAt(0), table->RecordAt(0));  // copies are deep
  block.pop_back();
  EXPECT_FALSE(AssignmentTable::FromBytes(block).has_value());
}

TEST(AssignmentTableTest, ResetProfileSectionKeepsOtherProfiles) {
  AssignmentTable table;
  for (int number = 0; number < kAssignmentRecordCount; ++number)
    table.SetRecordAt(number, KeyAssignment{1, 7, 9, 1, 1});
  ASSERT_TRUE(table.ResetProfileSection(1));
  EXPECT_EQ(table.Record(1, 10), KeyAssignment{});
  // A reset gives the profile its G key codes, although MakeDefault leaves them out of profile 1.
  EXPECT_EQ(table.Record(1, 256).extra, 0x0301);
  EXPECT_EQ(table.Record(1, 273), (KeyAssignment{0, 0x1309, 0, 0, 0}));
  // Row 274 is the first one past the codes and must be blank.
  EXPECT_EQ(table.Record(1, 274), KeyAssignment{});
  EXPECT_EQ(table.Record(0, 10), (KeyAssignment{1, 7, 9, 1, 1}));
  EXPECT_EQ(table.Record(2, 0), (KeyAssignment{1, 7, 9, 1, 1}));
  EXPECT_FALSE(table.ResetProfileSection(4));
}

TEST(AssignmentStringsTest, SlotsCountBytesWithTerminator) {
  AssignmentStrings strings;
  ASSERT_TRUE(strings.SetText(3, u"abc"));
  // Three units and the terminator, two bytes each.
  EXPECT_EQ(strings.Length(3), 8u);
  ASSERT_TRUE(strings.SetText(7, u""));
  EXPECT_EQ(strings.Length(7), 2u);  // an empty text keeps its terminator
  EXPECT_EQ(strings.Text(7), std::u16string_view(u""));
  EXPECT_EQ(strings.Total(), 10u);
  ASSERT_TRUE(strings.SetText(3, u"abcdef"));  // replacing adjusts the total
  // The old 8 bytes go and 14 come: 10 - 8 + 14 = 16.
  EXPECT_EQ(strings.Total(), 16u);
  strings.Release(3);
  EXPECT_EQ(strings.Total(), 2u);
  // A released slot has no text at all, unlike slot 7, whose text is empty.
  EXPECT_EQ(strings.Text(3), std::nullopt);
  strings.Release(3);  // releasing an empty slot changes nothing
  EXPECT_EQ(strings.Total(), 2u);
  EXPECT_FALSE(strings.SetText(2048, u"x"));
  EXPECT_FALSE(strings.SetText(-1, u"x"));
  strings.Clear();
  EXPECT_EQ(strings.Total(), 0u);
  EXPECT_EQ(strings.Length(7), 0u);
}

class PackingTest : public ::testing::Test {
 protected:
  void Assign(int number, AssignmentKind kind, std::u16string_view text) {
    KeyAssignment record;
    record.SetKind(kind);
    // A filler that is no offset used here, so a later value of 0 proves that packing wrote it.
    record.value = 0xDEAD;
    table_.SetRecordAt(number, record);
    strings_.SetText(number, text);
  }
  uint16_t UnitAt(const std::vector<uint8_t>& block, size_t byte) { return ReadLeU16(block, byte); }

  AssignmentTable table_;
  AssignmentStrings strings_;
};

TEST_F(PackingTest, TextsOfKinds3And6PackInSlotOrderWithTheirOffsets) {
  // Assigned out of order on purpose: the block must follow the slot numbers 5, 600, 2047, across
  // profiles.
  Assign(600, AssignmentKind::TextBlock, u"hi");
  Assign(5, AssignmentKind::LaunchProgram, u"/bin/x");
  Assign(2047, AssignmentKind::TextBlock, u"");
  const std::vector<uint8_t> block = PackTextSlots(strings_, table_);
  ASSERT_EQ(block.size(), 14u + 6u + 2u);
  EXPECT_EQ(table_.RecordAt(5).value, 0u);
  // "/bin/x" takes 7 units, 14 bytes, so "hi" starts at 14 and the empty text at 14 + 6 = 20.
  EXPECT_EQ(table_.RecordAt(600).value, 14u);
  EXPECT_EQ(table_.RecordAt(2047).value, 20u);
  EXPECT_EQ(UnitAt(block, 0), u'/');
  EXPECT_EQ(UnitAt(block, 12), 0);  // terminator
  EXPECT_EQ(UnitAt(block, 14), u'h');
  EXPECT_EQ(UnitAt(block, 18), 0);
}

TEST_F(PackingTest, SlotsOfOtherKindsAreSkippedButStillCounted) {
  Assign(1, AssignmentKind::LaunchProgram, u"abc");  // 8 bytes
  Assign(2, AssignmentKind::TextBlock, u"kept");     // 10 bytes
  table_.SetRecordAt(1, KeyAssignment{});            // the key was reset; its slot remains
  const std::vector<uint8_t> block = PackTextSlots(strings_, table_);
  // The block is sized by the total of all slots, 8 + 10, though only 10 bytes are filled; the
  // rest stays zero at the end.
  ASSERT_EQ(block.size(), 18u);
  EXPECT_EQ(table_.RecordAt(1).value, 0u);
  EXPECT_EQ(table_.RecordAt(2).value, 0u);  // packed at offset 0: the skipped text leaves no gap
  EXPECT_EQ(UnitAt(block, 0), u'k');
  for (size_t i = 10; i < block.size(); ++i) EXPECT_EQ(block[i], 0) << i;
}

}  // namespace
}  // namespace vardex::hostmodel
