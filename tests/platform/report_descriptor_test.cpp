/*
 * Parses report descriptors given as bytes and reads reports with the result.
 * ParseReportDescriptor yields either top-level collections or an error with an offset. A
 * collection holds its button and value fields per report kind, and GetUsages, GetUsageValue and
 * GetScaledUsageValue use these to decode a report. Byte 0 of a report is its number, 0 where the
 * descriptor has none. Tables cover sample devices and malformed input, and single tests follow
 * the bit positions.
 */
#include "platform/hid/report_descriptor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/descriptor_samples.h"

namespace vardex::platform::hid {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace vardex::platform::testing;

// An ASSERT cannot be used in a function that returns a value. A failed parse is therefore
// recorded with its message and offset, and an empty descriptor is returned.
ParsedDescriptor ParseOk(const std::vector<uint8_t>& bytes) {
  ParseResult result = ParseReportDescriptor(bytes);
  EXPECT_TRUE(result.descriptor.has_value())
      << result.error.message << " at " << result.error.offset;
  return result.descriptor.value_or(ParsedDescriptor{});
}

// Filled by position. The lengths are in bytes and include the report number, with 0 for a kind
// that has no report. The two last counts are of fields, so a whole range of buttons counts once.
struct CollectionExpectation {
  uint16_t usagePage, usage;
  uint16_t inputLength, outputLength, featureLength;
  std::vector<uint8_t> reportIds;
  uint16_t linkCollections;
  size_t inputButtons, inputValues;
};

struct DescriptorCase {
  const char* name;
  std::vector<uint8_t> bytes;
  std::vector<CollectionExpectation> collections;
};

class DescriptorTable : public ::testing::TestWithParam<DescriptorCase> {};

TEST_P(DescriptorTable, CollectionsLengthsAndCaps) {
  const ParsedDescriptor parsed = ParseOk(GetParam().bytes);
  // Stops here on a mismatch, because the loop indexes both lists with the same i.
  ASSERT_EQ(parsed.collections.size(), GetParam().collections.size());
  for (size_t i = 0; i < parsed.collections.size(); ++i) {
    SCOPED_TRACE(i);
    const TopLevelCollection& got = parsed.collections[i];
    const CollectionExpectation& want = GetParam().collections[i];
    EXPECT_EQ(got.usagePage, want.usagePage);
    EXPECT_EQ(got.usage, want.usage);
    EXPECT_EQ(got.Caps(ReportKind::Input).reportByteLength, want.inputLength);
    EXPECT_EQ(got.Caps(ReportKind::Output).reportByteLength, want.outputLength);
    EXPECT_EQ(got.Caps(ReportKind::Feature).reportByteLength, want.featureLength);
    EXPECT_EQ(got.reportIds, want.reportIds);
    EXPECT_EQ(got.linkCollectionCount, want.linkCollections);
    EXPECT_EQ(got.Caps(ReportKind::Input).buttons.size(), want.inputButtons);
    EXPECT_EQ(got.Caps(ReportKind::Input).values.size(), want.inputValues);
  }
}

// The boot keyboard has 8 data bytes and still a length of 9, as unnumbered reports also carry the
// leading byte. Its list of report ids stays empty. In the composite device each collection keeps
// its own ids and lengths.
INSTANTIATE_TEST_SUITE_P(
    RealDevices, DescriptorTable,
    ::testing::Values(
        DescriptorCase{"BootKeyboard", kBootKeyboard, {{0x01, 0x06, 9, 2, 0, {}, 1, 2, 0}}},
        DescriptorCase{"ConsumerControl", kConsumerControl, {{0x0C, 0x01, 3, 0, 0, {3}, 1, 1, 0}}},
        DescriptorCase{"VendorCommand", kVendorCommand, {{0xFF1C, 0x92, 64, 64, 0, {4}, 1, 0, 1}}},
        DescriptorCase{"Composite",
                       kComposite,
                       {{0x01, 0x06, 8, 0, 0, {1}, 1, 2, 0},
                        {0x0C, 0x01, 3, 0, 0, {3}, 1, 1, 0},
                        {0xFF1C, 0x92, 64, 64, 0, {4}, 1, 0, 1}}},
        DescriptorCase{"Mouse", kMouse, {{0x01, 0x02, 5, 0, 0, {}, 2, 1, 3}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ReportDescriptor, UnnumberedDescriptorListsReportZeroPerKind) {
  const ParsedDescriptor parsed = ParseOk(kBootKeyboard);
  EXPECT_FALSE(parsed.usesReportIds);
  const TopLevelCollection& keyboard = parsed.collections[0];
  // The collection's own id list is empty without numbering, but each kind that has a report lists
  // it as 0. The keyboard has no feature report, so there the list is empty and HasReport says no
  // to 0.
  EXPECT_THAT(keyboard.Caps(ReportKind::Input).reportIds, ElementsAre(0));
  EXPECT_THAT(keyboard.Caps(ReportKind::Feature).reportIds, IsEmpty());
  EXPECT_TRUE(HasReport(keyboard, ReportKind::Output, 0));
  EXPECT_FALSE(HasReport(keyboard, ReportKind::Feature, 0));
}

TEST(ReportDescriptor, BootKeyboardModifiersAndKeySlots) {
  // Copies the collection. A reference into the temporary result of ParseOk would dangle after
  // this line.
  const TopLevelCollection keyboard = ParseOk(kBootKeyboard).collections[0];
  // Left shift + keys A and B; reserved byte set to garbage, which nobody reads.
  const std::vector<uint8_t> report = {0x00, 0x02, 0xEE, 0x04, 0x05, 0, 0, 0, 0};
  // The modifier byte 0x02 has bit 1 set, which gives 0xE0 + 1 = 0xE1. The key slots then give
  // 0x04 and 0x05, and their zeros add nothing.
  EXPECT_THAT(GetUsages(keyboard, ReportKind::Input, 0x07, report),
              ::testing::Optional(ElementsAre(0xE1, 0x04, 0x05)));
  // 8 modifier bits and 6 key slots can be reported at once.
  EXPECT_EQ(MaxUsageListLength(keyboard, ReportKind::Input, 0x07), 14u);
  EXPECT_EQ(MaxUsageListLength(keyboard, ReportKind::Output, 0x08), 5u);
  const ButtonCaps& keys = keyboard.Caps(ReportKind::Input).buttons[1];
  EXPECT_TRUE(keys.isArray);
  // Counted from the byte after the report number: 8 modifier bits and 8 reserved ones come first.
  EXPECT_EQ(keys.bitOffset, 16u);
  EXPECT_EQ(keys.reportCount, 6);
}

TEST(ReportDescriptor, ConsumerArrayGivesButtonUsages) {
  const TopLevelCollection consumer = ParseOk(kConsumerControl).collections[0];
  const ButtonCaps& caps = consumer.Caps(ReportKind::Input).buttons.at(0);
  EXPECT_TRUE(caps.isArray);
  EXPECT_EQ(caps.usageMin, 0);
  EXPECT_EQ(caps.usageMax, 0x3FF);
  EXPECT_EQ(caps.bitSize, 16);
  const std::vector<uint8_t> volumeUp = {0x03, 0xE9, 0x00};
  // The slot is 16 bits with the low byte first, so E9 00 is 0x00E9.
  EXPECT_THAT(GetUsages(consumer, ReportKind::Input, 0x0C, volumeUp),
              ::testing::Optional(ElementsAre(0x00E9)));
  // Slot 0 means "nothing pressed"; an index past the range names no usage.
  EXPECT_THAT(GetUsages(consumer, ReportKind::Input, 0x0C, std::vector<uint8_t>{3, 0, 0}),
              ::testing::Optional(IsEmpty()));
  // The bytes 01 04 make 0x0401, above the maximum 0x3FF.
  EXPECT_THAT(GetUsages(consumer, ReportKind::Input, 0x0C, std::vector<uint8_t>{3, 0x01, 0x04}),
              ::testing::Optional(IsEmpty()));
  EXPECT_EQ(MaxUsageListLength(consumer, ReportKind::Input, 0x0C), 1u);
}

// A report that cannot be read gives no value, unlike a readable one with nothing pressed, which
// gives an empty list. Number 4 belongs to another collection, and two bytes are one short of the
// consumer report's three.
TEST(ReportDescriptor, ReportOfAnotherIdOrTooShortGivesNothing) {
  const ParsedDescriptor composite = ParseOk(kComposite);
  const TopLevelCollection& consumer = composite.collections[1];
  EXPECT_EQ(GetUsages(consumer, ReportKind::Input, 0x0C, std::vector<uint8_t>{4, 1, 4}),
            std::nullopt);
  EXPECT_EQ(GetUsages(consumer, ReportKind::Input, 0x0C, std::vector<uint8_t>{3, 1}), std::nullopt);
  EXPECT_EQ(GetUsages(consumer, ReportKind::Input, 0x0C, std::vector<uint8_t>{}), std::nullopt);
  EXPECT_TRUE(composite.usesReportIds);
}

TEST(ReportDescriptor, MouseValuesAreSignedAndButtonsRanged) {
  const TopLevelCollection mouse = ParseOk(kMouse).collections[0];
  // 0x05 has bits 0 and 2 set, hence buttons 1 and 3. The raw value of 0xFF stays 255, while the
  // scaled one is sign-extended to -1; likewise 0x81 is 129 - 256 = -127.
  const std::vector<uint8_t> report = {0x00, 0x05, 0xFF, 0x10, 0x81};
  EXPECT_THAT(GetUsages(mouse, ReportKind::Input, 0x09, report),
              ::testing::Optional(ElementsAre(1, 3)));
  EXPECT_EQ(GetUsageValue(mouse, ReportKind::Input, 0x01, 0x30, report), 0xFFu);
  EXPECT_EQ(GetScaledUsageValue(mouse, ReportKind::Input, 0x01, 0x30, report), -1);
  EXPECT_EQ(GetScaledUsageValue(mouse, ReportKind::Input, 0x01, 0x31, report), 16);
  EXPECT_EQ(GetScaledUsageValue(mouse, ReportKind::Input, 0x01, 0x38, report), -127);
  EXPECT_EQ(GetUsageValue(mouse, ReportKind::Input, 0x01, 0x32, report), std::nullopt);
  const ValueCaps& wheel = mouse.Caps(ReportKind::Input).values[2];
  EXPECT_EQ(wheel.logicalMin, -127);
  EXPECT_EQ(wheel.logicalMax, 127);
  // The button byte and the two axes of 8 bits each come before the wheel.
  EXPECT_EQ(wheel.bitOffset, 24u);
  EXPECT_EQ(wheel.linkCollection, 1);
}

// Read as signed, the one-byte maximum 0xFF would be -1 and lie below the minimum 0, so it has to
// count as 255. Scaling maps 0..255 to 0..1000: 0x33 is 51, and 51 * 1000 / 255 = 200.
TEST(ReportDescriptor, PhysicalRangeScalesAndOneByteMaximumIsUnsigned) {
  // Logical 0..255 written as one byte 0xFF, physical 0..1000 (two bytes), 12-bit field.
  const std::vector<uint8_t> d = {0x05, 0x01, 0x09, 0x01, 0xA1, 0x01, 0x09, 0x30, 0x15, 0x00,
                                  0x25, 0xFF, 0x35, 0x00, 0x46, 0xE8, 0x03, 0x75, 0x0C, 0x95,
                                  0x01, 0x81, 0x02, 0x75, 0x04, 0x81, 0x03, 0xC0};
  const TopLevelCollection c = ParseOk(d).collections[0];
  EXPECT_EQ(c.Caps(ReportKind::Input).values.at(0).logicalMax, 255);
  EXPECT_EQ(
      GetScaledUsageValue(c, ReportKind::Input, 0x01, 0x30, std::vector<uint8_t>{0, 0xFF, 0x00}),
      1000);
  EXPECT_EQ(
      GetScaledUsageValue(c, ReportKind::Input, 0x01, 0x30, std::vector<uint8_t>{0, 0x33, 0x00}),
      200);
  // 0x100 is outside the logical range: a raw value but no scaled one.
  EXPECT_EQ(GetUsageValue(c, ReportKind::Input, 0x01, 0x30, std::vector<uint8_t>{0, 0, 1}), 0x100u);
  EXPECT_EQ(GetScaledUsageValue(c, ReportKind::Input, 0x01, 0x30, std::vector<uint8_t>{0, 0, 1}),
            std::nullopt);
}

TEST(ReportDescriptor, ExtendedUsagesPushPopAndLongItems) {
  const std::vector<uint8_t> d = {
      0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x02,  // Generic Desktop mouse, id 2
      0xFE, 0x02, 0x10, 0xAA, 0xBB,                    // long item: skipped
      0x75, 0x01, 0x95, 0x01, 0x15, 0x00, 0x25, 0x01,  //
      0xA4,                                            // push (1-bit fields)
      0x75, 0x10, 0x16, 0x00, 0x80, 0x26, 0xFF, 0x7F,  // 16-bit signed
      0x0B, 0x38, 0x02, 0x0C, 0x00, 0x81, 0x06,        // extended AC Pan (0x000C:0x0238)
      0xB4,                                            // pop: back to 1-bit fields
      0x05, 0x09, 0x09, 0x01, 0x81, 0x02,              // button 1
      0x75, 0x07, 0x81, 0x03, 0xC0};
  const TopLevelCollection c = ParseOk(d).collections[0];
  const ValueCaps& pan = c.Caps(ReportKind::Input).values.at(0);
  // The four-byte usage carries its page in the upper half, which overrides the current page 0x01
  // for this field only.
  EXPECT_EQ(pan.usagePage, 0x0C);
  EXPECT_EQ(pan.usageMin, 0x238);
  const ButtonCaps& button = c.Caps(ReportKind::Input).buttons.at(0);
  EXPECT_EQ(button.bitSize, 1);
  // The button follows the 16-bit pan field. With 7 bits of padding it fills one byte, so the
  // report has 1 + 2 + 1 = 4 bytes.
  EXPECT_EQ(button.bitOffset, 16u);
  EXPECT_EQ(c.Caps(ReportKind::Input).reportByteLength, 4);
  const std::vector<uint8_t> report = {2, 0xFE, 0xFF, 0x01};
  // FE FF is 0xFFFE with the low byte first, which is -2 as a signed 16-bit number.
  EXPECT_EQ(GetScaledUsageValue(c, ReportKind::Input, 0x0C, 0x238, report), -2);
  EXPECT_THAT(GetUsages(c, ReportKind::Input, 0x09, report), ::testing::Optional(ElementsAre(1)));
}

struct MalformedCase {
  const char* name;
  std::vector<uint8_t> bytes;
  // Position of the first byte of the item to blame, or the descriptor's length when the end
  // itself is the fault.
  size_t offset;
};

class MalformedDescriptor : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedDescriptor, IsRejectedAtTheOffendingItem) {
  const ParseResult result = ParseReportDescriptor(GetParam().bytes);
  EXPECT_FALSE(result.descriptor.has_value());
  EXPECT_FALSE(result.error.message.empty());
  EXPECT_EQ(result.error.offset, GetParam().offset);
}

// Builds inputs that go one step past a limit: the unit repeated, then the tail.
std::vector<uint8_t> Repeat(std::vector<uint8_t> unit, size_t times, std::vector<uint8_t> tail) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// Limits are hit exactly one step too far. The 17th push is at offset 16, the 33rd nested
// collection at 32 * 2 = 64. A field of 32 * 2048 = 65536 bits is one bit over, and two fields of
// 8 * 4096 bits pass the limit at the second one, offset 9. An unclosed collection is reported at
// the end of the input. In the mixed case the blame falls on the unnumbered field at 6, although
// only the later report id makes it wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedDescriptor,
    ::testing::Values(
        MalformedCase{"TruncatedShortItem", {0x05, 0x01, 0x06, 0x1C}, 2},
        MalformedCase{"TruncatedLongItem", {0xFE, 0x05, 0x00, 0x01}, 0},
        MalformedCase{"EndCollectionWithoutOpen", {0x05, 0x01, 0xC0}, 2},
        MalformedCase{"UnclosedCollection", {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01}, 6},
        MalformedCase{"PopWithoutPush", {0xA4, 0xB4, 0xB4}, 2},
        MalformedCase{"PushTooDeep", Repeat({0xA4}, 17, {}), 16},
        MalformedCase{
            "FieldOver65535Bits", {0xA1, 0x01, 0x75, 0x20, 0x96, 0x00, 0x08, 0x81, 0x02, 0xC0}, 7},
        MalformedCase{"ReportOver65535Bits",
                      {0xA1, 0x01, 0x75, 0x08, 0x96, 0x00, 0x10, 0x81, 0x02, 0x81, 0x02, 0xC0},
                      9},
        MalformedCase{"ReportIdZero", {0xA1, 0x01, 0x85, 0x00, 0xC0}, 2},
        MalformedCase{"ReportIdTooLarge", {0xA1, 0x01, 0x86, 0x00, 0x01, 0xC0}, 2},
        MalformedCase{"MainItemOutsideCollection", {0x75, 0x08, 0x95, 0x01, 0x81, 0x02}, 4},
        MalformedCase{"NestingTooDeep", Repeat({0xA1, 0x00}, 33, {}), 64},
        MalformedCase{
            "NumberedAndUnnumberedMixed",
            {0xA1, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0x85, 0x01, 0x81, 0x02, 0xC0},
            6}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ReportDescriptor, EmptyAndPaddedDescriptorsParse) {
  // Empty input is valid and simply has no collections.
  EXPECT_TRUE(ParseOk({}).collections.empty());
  std::vector<uint8_t> padded = kVendorCommand;
  padded.insert(padded.end(), {0x00, 0x00, 0x00});  // zero bytes are reserved main items
  EXPECT_EQ(ParseOk(padded).collections.size(), 1u);
}

}  // namespace
}  // namespace vardex::platform::hid
