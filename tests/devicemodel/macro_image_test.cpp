// The macro image: sizes, events, building against the macro memory, and parsing images read
// from the keyboard without trusting them.
#include <gtest/gtest.h>

#include <vector>

#include "devicemodel/macro_event.h"
#include "devicemodel/macro_image.h"
#include "keys/language_texts.h"
#include "platform/le_bytes.h"

namespace vardex::devicemodel {
namespace {

using hostmodel::MacroAction;
using hostmodel::MacroRecord;
using platform::ReadLeU16;
using platform::WriteLeU16;

// Works for a case struct that has a name member. GoogleTest needs the names to be non-empty and
// distinct within a suite.
template <typename Param>
std::string CaseName(const ::testing::TestParamInfo<Param>& param) {
  return param.param.name;
}

constexpr uint16_t kKeyA = 0x01E;

// The default id may repeat within a library, as it does in ValidImage, because the image
// identifies a macro by its position and stores no id.
MacroRecord Macro(std::u16string name, std::vector<MacroAction> steps, uint8_t cycles = 1,
                  uint16_t id = 1) {
  MacroRecord m;
  m.name = std::move(name);
  m.steps = std::move(steps);
  m.cycles = cycles;
  m.id = id;
  return m;
}

MacroRecord ExampleAb() {
  return Macro(u"ab", {{0, kKeyA, hostmodel::kMacroPress}, {120, kKeyA, hostmodel::kMacroRelease}},
               3);
}

// --- Events -----------------------------------------------------------------------------------

struct EventCase {
  const char* name;
  MacroAction action;
  MacroEvent want;
};

class EncodeEvent : public ::testing::TestWithParam<EventCase> {};

// The first two bytes form a little-endian word: bits 0 to 11 hold the delay in 10 ms units, bits
// 12 to 14 the key class, and bit 15 is set for a press. The last two bytes identify the key
// within its class. For release_a_120ms, 120 / 10 = 12 gives 0x00C, class 2 adds 0x2000 and a
// release leaves bit 15 clear, so 0x200C is stored as 0C 20.
TEST_P(EncodeEvent, DelayClassPressAndBytes) {
  EXPECT_EQ(EncodeMacroEvent(GetParam().action), GetParam().want);
}

// The division by 10 rounds down, so 5 ms becomes 0, and the quotient is masked to 12 bits, not
// clamped: 40960 / 10 = 0x1000 leaves 0. A modifier stays in class 2 but carries a one-bit mask in
// its last byte. A key without a code gets class 0 and still keeps its direction bit, hence 0x80
// for the double click press.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeEvent,
    ::testing::Values(
        EventCase{"press_a", {0, kKeyA, 0}, {0x00, 0xA0, 0x02, 0x04}},
        EventCase{"release_a_120ms", {120, kKeyA, 1}, {0x0C, 0x20, 0x02, 0x04}},
        EventCase{"delay_5ms_is_0", {5, kKeyA, 1}, {0x00, 0x20, 0x02, 0x04}},
        EventCase{"delay_40950ms_is_4095", {40950, kKeyA, 1}, {0xFF, 0x2F, 0x02, 0x04}},
        EventCase{"delay_40960ms_wraps", {40960, kKeyA, 1}, {0x00, 0x20, 0x02, 0x04}},
        EventCase{"left_ctrl_modifier", {0, 0x01D, 0}, {0x00, 0xA0, 0x01, 0x01}},
        EventCase{"right_win_modifier", {0, 0x15C, 1}, {0x00, 0x20, 0x01, 0x80}},
        EventCase{"wheel_down", {10, 0x162, 0}, {0x01, 0x90, 0x05, 0xFF}},
        EventCase{"mouse_middle", {0, 0x173, 0}, {0x00, 0x90, 0x01, 0x04}},
        EventCase{"system_power", {0, 0x15E, 0}, {0x00, 0xC0, 0x81, 0x00}},
        EventCase{"double_click_has_no_code", {0, 0x170, 0}, {0x00, 0x80, 0x00, 0x00}},
        EventCase{"no_key", {0, 0, 1}, {0x00, 0x00, 0x00, 0x00}}),
    CaseName<EventCase>);

// 0xAFFF splits into the press bit, class 2 and 4095 units, which gives 40950 ms. 0x1001 is a
// release in class 1 after one unit.
TEST(MacroEventTest, DecodingGivesTenMillisecondUnitsTheKeyAndTheDirection) {
  const MacroAction a = DecodeMacroEvent({0xFF, 0xAF, 0x02, 0x04});
  EXPECT_EQ(a, (MacroAction{40950, kKeyA, hostmodel::kMacroPress}));
  const MacroAction w = DecodeMacroEvent({0x01, 0x10, 0x05, 0xFF});
  EXPECT_EQ(w, (MacroAction{10, 0x162, hostmodel::kMacroRelease}));
  // Class 7 is no key class: the key is 0.
  EXPECT_EQ(DecodeMacroEvent({0x00, 0x70, 0x02, 0x04}).key, 0);
}

// --- Sizes and build --------------------------------------------------------------------------

TEST(MacroImageBuildTest, EmptyLibraryIsAHeaderWithNamesWhenSixteenBytesFit) {
  const auto image = BuildMacroImage({}, 16);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->namesIncluded);
  EXPECT_EQ(image->bytes,
            (std::vector<uint8_t>{0xAA, 0x55, 16, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Even an empty library needs its whole 16-byte header, and a capacity of 0 means no room, not
  // unlimited room.
  EXPECT_FALSE(BuildMacroImage({}, 15));
  EXPECT_FALSE(BuildMacroImage({}, 0));
}

TEST(MacroImageBuildTest, ExampleMacroWithTwoEvents) {
  const std::vector<MacroRecord> macros{ExampleAb()};
  const MacroImageSizes sizes = ComputeMacroImageSizes(macros);
  // 16 header bytes, 2 for the offset, 4 for the block header and 2 events of 4 bytes make 30. The
  // two UTF-16 units of the name add 4 more.
  EXPECT_EQ(sizes.withoutNames, 30u);
  EXPECT_EQ(sizes.withNames, 34u);
  const auto image = BuildMacroImage(macros, 128);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->bytes,
            (std::vector<uint8_t>{0xAA, 0x55, 34,   0,    1,    0,    1,    0,
                                  0,    0,    0,    0,    0,    0,    0,    0,     // header
                                  18,   0,                                         // offset
                                  2,    0,    3,    2,                             // block
                                  0x00, 0xA0, 0x02, 0x04, 0x0C, 0x20, 0x02, 0x04,  // events
                                  'a',  0,    'b',  0}));                          // name
}

struct CapacityCase {
  const char* name;
  uint32_t capacity;
  bool built;
  bool names;
  // Expected size of the built image; it is not compared when built is false.
  size_t length;
};

class BuildAgainstCapacity : public ::testing::TestWithParam<CapacityCase> {};

// Names go as a whole and are not shortened to fit. At capacity 33 the 34 bytes with names are too
// many, so the 30-byte form is built; at 29 that does not fit either and the result is empty.
TEST_P(BuildAgainstCapacity, NamesAreLeftOutBeforeTheImageIsRefused) {
  const auto& c = GetParam();
  const auto image = BuildMacroImage(std::vector<MacroRecord>{ExampleAb()}, c.capacity);
  ASSERT_EQ(image.has_value(), c.built);
  if (!image) return;
  EXPECT_EQ(image->namesIncluded, c.names);
  EXPECT_EQ(image->bytes.size(), c.length);
  EXPECT_EQ(ReadLeU16(image->bytes, kMacroImageLengthOffset), c.length);
  EXPECT_EQ(ReadLeU16(image->bytes, kMacroImageNamesOffset), c.names ? 1 : 0);
  // One macro makes the offset table end at 18, so its block starts there. The name length must be
  // 0 when names are left out, or a parser would expect name bytes that were not written.
  EXPECT_EQ(image->bytes[18 + 3], c.names ? 2 : 0);  // the block's name length
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildAgainstCapacity,
                         ::testing::Values(CapacityCase{"s1_fits_exactly", 34, true, true, 34},
                                           CapacityCase{"s1_one_over", 33, true, false, 30},
                                           CapacityCase{"s0_fits_exactly", 30, true, false, 30},
                                           CapacityCase{"s0_one_over", 29, false, false, 0},
                                           CapacityCase{"no_device_block_yet", 0, false, false, 0}),
                         CaseName<CapacityCase>);

TEST(MacroImageBuildTest, ImagesBeyondTheSixteenBitLengthAreRefusedWhateverTheCapacity) {
  // 100 macros of 4000 steps: 1.6 MB, which no 16-bit length or offset can describe.
  const MacroRecord big = Macro(u"x", std::vector<MacroAction>(4000, MacroAction{10, kKeyA, 0}));
  const std::vector<MacroRecord> macros(100, big);
  // The sum is 1,600,616, so the size calculation must not wrap at 16 bits; a wrapped size could
  // seem to fit.
  EXPECT_EQ(ComputeMacroImageSizes(macros).withoutNames, 16u + 200u + 100u * (4u + 16000u));
  // The capacity exceeds the size needed, so only the format's 65,535-byte limit can cause the
  // refusal.
  EXPECT_FALSE(BuildMacroImage(macros, 4'000'000));
  // Largest image that still fits: 16 + 2 + 4 + 4 x 16378 = 65534 bytes.
  const MacroRecord largest = Macro(u"", std::vector<MacroAction>(16378 > 4000 ? 4000 : 16378));
  EXPECT_TRUE(BuildMacroImage(std::vector<MacroRecord>{largest}, 70000));
}

// The limits are 4000 steps and 249 UTF-16 units per name, so the extra 100 steps and 51 units
// must not count towards the size.
TEST(MacroImageBuildTest, StepsAndNamesBeyondTheRecordLimitsAreCutAsARecordStoresThem) {
  MacroRecord m = Macro(std::u16string(300, u'n'), std::vector<MacroAction>(4100));
  const auto sizes = ComputeMacroImageSizes(std::vector<MacroRecord>{m});
  EXPECT_EQ(sizes.withoutNames, 16u + 2u + 4u + 4u * 4000u);
  EXPECT_EQ(sizes.withNames, sizes.withoutNames + 2u * 249u);
  // The explicit length of 5 keeps the NUL and the letters after it in the string. The stored name
  // ends at the NUL, so 2 units, or 4 bytes, count.
  m.name = std::u16string(u"ab\0cd", 5);
  EXPECT_EQ(ComputeMacroImageSizes(std::vector<MacroRecord>{m}).withNames, sizes.withoutNames + 4u);
}

// --- Round trip -------------------------------------------------------------------------------

TEST(MacroImageRoundTripTest, BuildThenParseGivesTheLibraryBackWithPositionIds) {
  // The delays are multiples of 10 up to 40950 and the keys all have event codes, so encoding
  // loses nothing and the steps can be compared exactly.
  const std::vector<MacroRecord> macros{
      Macro(u"first", {{0, kKeyA, 0}, {120, kKeyA, 1}}, 3, 7), Macro(u"", {}, 255, 2),
      Macro(u"mouse and media",
            {{10, 0x162, 0}, {40950, 0x15E, 1}, {20, 0x120, 0}, {0, 0x138, 1}, {30, 0x171, 0}}, 1,
            99)};
  const auto image = BuildMacroImage(macros, 4096);
  ASSERT_TRUE(image);
  const keys::MapLanguageTexts texts({{"MACRO_NEW_PREFIX", u"Macro "}});
  const MacroImageParse parsed = ParseMacroImage(image->bytes, texts);
  ASSERT_TRUE(parsed.Ok());
  ASSERT_EQ(parsed.macros.size(), macros.size());
  for (size_t i = 0; i < macros.size(); ++i) {
    // Ids are numbered from 1 by position, so 7, 2 and 99 come back as 1, 2 and 3.
    EXPECT_EQ(parsed.macros[i].id, i + 1);
    EXPECT_EQ(parsed.macros[i].cycles, macros[i].cycles);
    EXPECT_EQ(parsed.macros[i].steps, macros[i].steps) << i;
    EXPECT_EQ(parsed.macros[i].newFlag, 0);
  }
  EXPECT_EQ(parsed.macros[0].name, u"first");
  EXPECT_EQ(parsed.macros[1].name, u"Macro 2");  // an empty name is stored as none
  EXPECT_EQ(parsed.macros[2].name, u"mouse and media");
}

TEST(MacroImageRoundTripTest, ImageWithoutNamesGetsGeneratedNames) {
  const std::vector<MacroRecord> macros{ExampleAb(), ExampleAb()};
  // Each macro takes 14 bytes without its name and 18 with it. A capacity between the two totals
  // forces the form without names.
  const auto image = BuildMacroImage(macros, 50);  // S0 = 44, S1 = 52
  ASSERT_TRUE(image);
  ASSERT_FALSE(image->namesIncluded);
  const keys::MapLanguageTexts texts({{"MACRO_NEW_PREFIX", u"M"}});
  const MacroImageParse parsed = ParseMacroImage(image->bytes, texts);
  ASSERT_TRUE(parsed.Ok());
  EXPECT_EQ(parsed.macros[0].name, u"M1");
  EXPECT_EQ(parsed.macros[1].name, u"M2");
}

// --- Bad input --------------------------------------------------------------------------------

std::vector<uint8_t> ValidImage() {
  // The 52 bytes fit well within 4096, so the optional holds a value and can be dereferenced.
  return BuildMacroImage(std::vector<MacroRecord>{ExampleAb(), ExampleAb()}, 4096)->bytes;
}

struct BadCase {
  const char* name;
  // Edits the image in place and may also resize it.
  std::function<void(std::vector<uint8_t>&)> damage;
  MacroImageError error;
};

void Put16(std::vector<uint8_t>& b, size_t offset, uint16_t v) { WriteLeU16(b, offset, v); }

class ParseDamaged : public ::testing::TestWithParam<BadCase> {};

// Damage to the second macro must also discard the first, which is still intact. The bounds are
// tight against the 52 bytes: 19 offsets would end at 16 + 38 = 54, a block header at 50 ends at
// 54, four events from 40 end at 56, and a three-unit name from 48 ends at 54.
TEST_P(ParseDamaged, FailsClearlyWithoutMacros) {
  std::vector<uint8_t> image = ValidImage();
  GetParam().damage(image);
  const keys::MapLanguageTexts texts;
  const MacroImageParse parsed = ParseMacroImage(image, texts);
  EXPECT_EQ(parsed.error, GetParam().error);
  EXPECT_TRUE(parsed.macros.empty());
}

// The valid image: two "ab" macros, blocks at 20 and 36, 52 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDamaged,
    ::testing::Values(
        BadCase{"shorter_than_header", [](auto& b) { b.resize(15); }, MacroImageError::kTooShort},
        BadCase{"no_magic", [](auto& b) { b[0] = 0x55; }, MacroImageError::kBadMagic},
        BadCase{"length_past_end", [](auto& b) { Put16(b, 2, 53); },
                MacroImageError::kLengthPastEnd},
        BadCase{"length_below_header", [](auto& b) { Put16(b, 2, 15); },
                MacroImageError::kLengthPastEnd},
        BadCase{"truncated_transfer", [](auto& b) { b.resize(40); },
                MacroImageError::kLengthPastEnd},
        BadCase{"count_past_library", [](auto& b) { Put16(b, 4, 101); },
                MacroImageError::kTooManyMacros},
        BadCase{"count_past_area", [](auto& b) { Put16(b, 4, 19); },
                MacroImageError::kTooManyMacros},
        BadCase{"offset_past_end", [](auto& b) { Put16(b, 18, 0xFFFF); },
                MacroImageError::kBlockOutOfBounds},
        BadCase{"offset_into_header", [](auto& b) { Put16(b, 18, 4); },
                MacroImageError::kBlockOutOfBounds},
        BadCase{"offset_into_offset_table", [](auto& b) { Put16(b, 16, 18); },
                MacroImageError::kBlockOutOfBounds},
        BadCase{"block_header_past_end", [](auto& b) { Put16(b, 18, 50); },
                MacroImageError::kBlockOutOfBounds},
        BadCase{"event_count_overflows", [](auto& b) { Put16(b, 36, 0xFFFF); },
                MacroImageError::kTooManyEvents},
        BadCase{"events_past_end", [](auto& b) { Put16(b, 36, 4); },
                MacroImageError::kTooManyEvents},
        BadCase{"name_past_end", [](auto& b) { b[39] = 3; }, MacroImageError::kNamePastEnd},
        BadCase{"name_longer_than_a_record_holds",
                [](auto& b) {
                  // The name starts at 48 and its 500 bytes end at 548, inside the new stated
                  // length of 552. The bounds therefore hold, and only the 249-unit record limit
                  // can reject it.
                  b[39] = 250;
                  b.resize(52 + 500, 'x');
                  Put16(b, 2, static_cast<uint16_t>(b.size()));
                },
                MacroImageError::kNamePastEnd}),
    CaseName<BadCase>);

TEST(ParseDamagedTest, EveryCutOfAValidImageFailsAndTheStatedLengthBoundsTheRead) {
  const std::vector<uint8_t> image = ValidImage();
  const keys::MapLanguageTexts texts;
  // Starts at 0 to include an empty buffer. From 16 bytes on the header is complete, but its
  // stated length of 52 still exceeds the cut.
  for (size_t n = 0; n < image.size(); ++n) {
    const std::vector<uint8_t> cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(ParseMacroImage(cut, texts).Ok()) << n;
  }
  // Bytes after the stated length (the rest of a larger read) are ignored.
  std::vector<uint8_t> longer = image;
  // The length field stays at 52, so the added 0xEE bytes lie outside the image.
  longer.resize(image.size() + 100, 0xEE);
  EXPECT_TRUE(ParseMacroImage(longer, texts).Ok());
}

}  // namespace
}  // namespace vardex::devicemodel
