#include "platform/le_bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace vardex::platform {
namespace {

TEST(LeBytesTest, FieldsAreLowByteFirstAtTheirOffset) {
  std::array<uint8_t, 8> bytes{};
  WriteU8(bytes, 0, 0xA5);
  WriteLeU16(bytes, 1, 0x1234);
  WriteLeU32(bytes, 3, 0xCAFEF00D);
  EXPECT_EQ(bytes, (std::array<uint8_t, 8>{0xA5, 0x34, 0x12, 0x0D, 0xF0, 0xFE, 0xCA, 0x00}));
  EXPECT_EQ(ReadU8(bytes, 0), 0xA5);
  EXPECT_EQ(ReadLeU16(bytes, 1), 0x1234);
  EXPECT_EQ(ReadLeU32(bytes, 3), 0xCAFEF00Du);
  EXPECT_EQ(ReadLeU32(bytes, 4), 0x00CAFEF0u);  // a field ending on the last byte
  EXPECT_EQ(JoinLeU16(0x34, 0x12), 0x1234);
  EXPECT_EQ(LowByte(0x1234), 0x34);
  EXPECT_EQ(HighByte(0x1234), 0x12);
}

TEST(LeBytesTest, FitsAtHandlesOffsetsPastTheEndWithoutWrapping) {
  EXPECT_TRUE(FitsAt(4, 0, 4));
  EXPECT_TRUE(FitsAt(4, 4, 0));
  EXPECT_FALSE(FitsAt(4, 1, 4));
  EXPECT_FALSE(FitsAt(4, 5, 0));
  EXPECT_FALSE(FitsAt(4, SIZE_MAX, 2));
}

// A field past the end of its record is a bug in the caller: the program stops, it does not read
// 0 or a neighbour's bytes, and a write leaves no partial field behind.
TEST(LeBytesDeathTest, AFieldPastTheEndStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::vector<uint8_t> bytes(5, 0);
  EXPECT_DEATH(ReadLeU16(bytes, 4), "2-byte field at offset 4 is outside a 5-byte record");
  EXPECT_DEATH(ReadLeU32(bytes, 2), "outside a 5-byte record");
  EXPECT_DEATH(ReadU8(bytes, 5), "outside");
  EXPECT_DEATH(WriteLeU16(bytes, 4, 1), "outside");
  EXPECT_DEATH(WriteLeU32(bytes, SIZE_MAX - 1, 1), "outside");
  EXPECT_DEATH(WriteU8(std::span<uint8_t>{}, 0, 1), "outside");
}

}  // namespace
}  // namespace vardex::platform
