// Key map entries, the default image, and building and parsing key map images.
#include <gtest/gtest.h>

#include <vector>

#include "devicemodel/default_key_map.h"
#include "devicemodel/key_map_image.h"
#include "hostmodel/assignment_table.h"
#include "kbsim/default_key_map.h"
#include "kbsim/sim_model.h"
#include "keys/key_ids.h"

namespace vardex::devicemodel {
namespace {

using hostmodel::AssignmentKind;
using hostmodel::AssignmentTable;
using hostmodel::KeyAssignment;
using hostmodel::MacroRecord;

// GoogleTest calls this for each instantiated case and appends the result to the test name, so the
// names within one suite must be unique and hold only letters, digits and underscores.
template <typename Param>
std::string CaseName(const ::testing::TestParamInfo<Param>& param) {
  return param.param.name;
}

KeyAssignment Record(AssignmentKind kind, uint32_t value = 0) {
  KeyAssignment r;
  r.SetKind(kind);
  r.value = value;
  return r;
}

// The build looks a macro up by id and stores its index in the list, so a bare id is enough here.
// In the list {3, 7}, id 7 becomes index 1.
MacroRecord MacroWithId(uint16_t id) {
  MacroRecord m;
  m.id = id;
  return m;
}

// --- Key of a default entry -------------------------------------------------------------------

struct EntryKeyCase {
  const char* name;
  KeyMapEntry entry;
  // Expected key id; 0 stands for an entry that names no key.
  uint16_t key;
};

class KeyOfEntry : public ::testing::TestWithParam<EntryKeyCase> {};

TEST_P(KeyOfEntry, FollowsTheEntrysTypeAndSubType) {
  EXPECT_EQ(KeyOfDefaultEntry(GetParam().entry), GetParam().key);
}

// The first byte selects how the other two are read. Mouse buttons are bits, so 4 is the middle
// button. A wheel step is signed: 0xFF is -1, wheel down. A modifier mask with several bits names
// the key of its lowest one: 0x48 has bits 0x08 and 0x40, and 0x08 gives 0x15B. Consumer usages
// are stored low byte first, so E2 00 is 0x00E2.
INSTANTIATE_TEST_SUITE_P(Cases, KeyOfEntry,
                         ::testing::Values(EntryKeyCase{"mouse_left", {1, 1, 1}, 0x171},
                                           EntryKeyCase{"mouse_middle", {1, 1, 4}, 0x173},
                                           EntryKeyCase{"mouse_button_8", {1, 1, 8}, 0},
                                           EntryKeyCase{"wheel_up", {1, 5, 0x01}, 0x161},
                                           EntryKeyCase{"wheel_down", {1, 5, 0xFF}, 0x162},
                                           EntryKeyCase{"wheel_2", {1, 5, 0x02}, 0},
                                           EntryKeyCase{"usage_esc", {2, 2, 0x29}, 0x001},
                                           EntryKeyCase{"usage_caps", {2, 2, 0x39}, 0x03A},
                                           EntryKeyCase{"modifier_shift", {2, 1, 0x02}, 0x02A},
                                           EntryKeyCase{"modifier_lowest_bit", {2, 7, 0x48}, 0x15B},
                                           EntryKeyCase{"consumer_mute", {3, 0xE2, 0x00}, 0x120},
                                           EntryKeyCase{"consumer_unknown", {3, 0x34, 0x12}, 0},
                                           EntryKeyCase{"system_power", {4, 0x81, 0x00}, 0x15E},
                                           EntryKeyCase{"system_84", {4, 0x84, 0x00}, 0},
                                           EntryKeyCase{"gkey_1", {6, 0xA2, 1}, 0x200},
                                           EntryKeyCase{"gkey_other_subtype", {6, 0xA1, 1}, 0},
                                           EntryKeyCase{"macro_entry", {5, 0, 0}, 0},
                                           EntryKeyCase{"fn_entry", {5, 2, 2}, 0},
                                           EntryKeyCase{"empty", {0, 0, 0}, 0},
                                           EntryKeyCase{"type_7", {7, 2, 4}, 0}),
                         CaseName<EntryKeyCase>);

// Five bytes hold one whole entry and two stray bytes. Entry 1 would need bytes 3 to 5, one more
// than there are, so reading it gives nullopt.
TEST(EntryAtTest, EntriesPastTheEndAreRefused) {
  const std::vector<uint8_t> image{1, 2, 3, 4, 5};
  EXPECT_EQ(EntryAt(image, 0), (KeyMapEntry{1, 2, 3}));
  EXPECT_EQ(EntryAt(image, 1), std::nullopt);
  // An index this large times three does not fit in size_t; it is refused like the other index
  // past the end.
  EXPECT_EQ(EntryAt(image, SIZE_MAX / 2), std::nullopt);
  std::vector<uint8_t> out(5);
  EXPECT_FALSE(SetEntryAt(out, 1, {9, 9, 9}));
  // A refused write leaves bytes 3 and 4 alone too, so no half-written entry remains.
  EXPECT_EQ(out, std::vector<uint8_t>(5, 0));
}

TEST(InitialDefaultKeyMapTest, HoldsTheSixtyFourEntriesAndZerosAfter) {
  const DefaultKeyMap image = InitialDefaultKeyMap();
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(EntryAt(image, i), (KeyMapEntry{5, 0, 0})) << i;
  // Position 6 is an empty entry among filled ones, so zeros inside the map do not mark its end.
  EXPECT_EQ(EntryAt(image, 6), (KeyMapEntry{}));
  EXPECT_EQ(EntryAt(image, 8), (KeyMapEntry{2, 2, 0x29}));
  EXPECT_EQ(EntryAt(image, 12), (KeyMapEntry{2, 1, 0x02}));
  EXPECT_EQ(EntryAt(image, 45), (KeyMapEntry{2, 1, 0x40}));
  EXPECT_EQ(EntryAt(image, 53), (KeyMapEntry{5, 2, 2}));
  EXPECT_EQ(EntryAt(image, 62), (KeyMapEntry{2, 2, 0x48}));
  // Sixty-four entries of three bytes take 192 bytes; from there on the image must be zero.
  EXPECT_TRUE(std::all_of(image.begin() + 64 * 3, image.end(), [](uint8_t b) { return b == 0; }));
}

// --- Build ------------------------------------------------------------------------------------

// Position 11 of the initial default map is Caps Lock (02 02 39).
constexpr int kCapsPosition = 11;

struct BuildCase {
  const char* name;
  KeyAssignment record;
  KeyMapEntry want;
};

class BuildEntry : public ::testing::TestWithParam<BuildCase> {};

// The record sits in the row of the key, not of the position: the build takes the key from the
// default entry at a position (02 02 39 gives Caps Lock) and reads that key's row.
TEST_P(BuildEntry, CapsLockRecordBecomesItsEntry) {
  AssignmentTable table = AssignmentTable::MakeDefault();
  table.SetRecord(1, keys::RowOfKey(keys::kKeyCapsLock), GetParam().record);
  // Only the place in this list reaches the entry: id 3 is index 0 and id 7 is index 1.
  const std::vector<MacroRecord> macros{MacroWithId(3), MacroWithId(7)};
  const DefaultKeyMap defaults = InitialDefaultKeyMap();
  const KeyMapImage image = BuildKeyMapImage(table, macros, 1, defaults, kKeyMapLayout126);
  EXPECT_EQ(image.Entry(kCapsPosition), GetParam().want);
  // Every other position keeps its default entry.
  for (int i = 0; i < kKeyMapLayout126.keyCount; ++i) {
    if (i == kCapsPosition) continue;
    ASSERT_EQ(image.Entry(i), EntryAt(defaults, i)) << i;
  }
}

// Macro entries are 05 01 followed by the macro's index. The id is the low 16 bits of the value,
// so 0x10003 finds id 3 at index 0; an id that is not in the list, such as 9, also gives index 0.
// A program launch, the unknown kind 9 and a multimedia index past the list fall back to the
// default entry, while a text block becomes an empty one. The power key as a single key is stored
// with keyboard usage 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BuildEntry,
    ::testing::Values(
        BuildCase{"default", Record(AssignmentKind::Default), {2, 2, 0x39}},
        BuildCase{"disabled", Record(AssignmentKind::Disabled), {0, 0, 0}},
        BuildCase{"left_ctrl", Record(AssignmentKind::SingleKey, keys::kKeyLeftCtrl), {2, 1, 0x01}},
        BuildCase{"right_win", Record(AssignmentKind::SingleKey, keys::kKeyRightWin), {2, 1, 0x80}},
        BuildCase{"key_a", Record(AssignmentKind::SingleKey, 0x01E), {2, 2, 0x04}},
        BuildCase{"mouse_right", Record(AssignmentKind::SingleKey, 0x172), {1, 1, 0x02}},
        BuildCase{"wheel_down", Record(AssignmentKind::SingleKey, 0x162), {1, 5, 0xFF}},
        BuildCase{"power_outside_page7", Record(AssignmentKind::SingleKey, 0x15E), {2, 2, 0}},
        BuildCase{"launch_program", Record(AssignmentKind::LaunchProgram, 40), {2, 2, 0x39}},
        BuildCase{"macro_second", Record(AssignmentKind::Macro, 7), {5, 1, 1}},
        BuildCase{"macro_id_in_low_word", Record(AssignmentKind::Macro, 0x10003), {5, 1, 0}},
        BuildCase{"macro_missing", Record(AssignmentKind::Macro, 9), {5, 1, 0}},
        BuildCase{"stop_macro", Record(AssignmentKind::StopMacro), {5, 2, 0}},
        BuildCase{"text_block", Record(AssignmentKind::TextBlock, 12), {0, 0, 0}},
        BuildCase{"multimedia_mute", Record(AssignmentKind::Multimedia, 7), {3, 0xE2, 0x00}},
        BuildCase{"multimedia_player", Record(AssignmentKind::Multimedia, 0), {3, 0x83, 0x01}},
        BuildCase{"multimedia_past_list", Record(AssignmentKind::Multimedia, 18), {2, 2, 0x39}},
        BuildCase{"function_3", Record(AssignmentKind::FunctionKey, 3), {5, 5, 3}},
        BuildCase{"unknown_kind", Record(static_cast<AssignmentKind>(9), 1), {2, 2, 0x39}}),
    CaseName<BuildCase>);

class BuildAllDefault : public ::testing::TestWithParam<kbsim::SimModel> {};

// With nothing assigned, the build must hand the default image through unchanged for each of the
// three profiles.
TEST_P(BuildAllDefault, EqualsTheDefaultImageByteForByte) {
  const auto& model = GetParam();
  std::vector<uint8_t> defaults = kbsim::BuildDefaultKeyMap(model);
  defaults.resize(kDefaultKeyMapSize, 0);
  // Bytes past the entries are sent as they stand, whatever they hold.
  for (size_t i = static_cast<size_t>(model.keyCount) * 3; i < defaults.size(); ++i) {
    // The low byte of the offset makes neighbouring bytes differ, so a cleared or shifted tail is
    // noticed; offset 384 gives 0x80.
    defaults[i] = static_cast<uint8_t>(i);
  }
  const KeyMapLayout layout{model.keyCount, model.imageLength};
  const AssignmentTable table = AssignmentTable::MakeDefault();
  for (int profile = 0; profile < 3; ++profile) {
    // No record in a default table names a macro, so an empty macro list is enough.
    const KeyMapImage image = BuildKeyMapImage(table, {}, profile, defaults, layout);
    ASSERT_EQ(image.Bytes().size(), model.imageLength);
    EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().end(), defaults.begin()));
  }
}

INSTANTIATE_TEST_SUITE_P(BothModels, BuildAllDefault,
                         ::testing::Values(kbsim::kSimModel126, kbsim::kSimModel128));

// Default entry 05 00 00 names no key, so KeyOfDefaultEntry gives 0 for it. If the build then read
// row 0, positions 0 to 5 would take the Disabled record and become 00 00 00.
TEST(BuildTest, PositionsWithoutAKeyKeepTheirDefaultEntry) {
  AssignmentTable table = AssignmentTable::MakeDefault();
  // Row 0 is what a key id of 0 would name: no position may take it.
  table.SetRecord(0, 0, Record(AssignmentKind::Disabled));
  const DefaultKeyMap defaults = InitialDefaultKeyMap();
  const KeyMapImage image = BuildKeyMapImage(table, {}, 0, defaults, kKeyMapLayout128);
  EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().end(), defaults.begin()));
}

// The build accepts a default image that is too short and fills in zeros, where ParseKeyMapImage
// refuses one.
TEST(BuildTest, ShortDefaultImageReadsAsZerosPastItsEnd) {
  const std::vector<uint8_t> defaults{2, 2, 0x29};
  const KeyMapImage image =
      BuildKeyMapImage(AssignmentTable::MakeDefault(), {}, 0, defaults, kKeyMapLayout128);
  EXPECT_EQ(image.Entry(0), (KeyMapEntry{2, 2, 0x29}));
  EXPECT_EQ(image.Entry(127), (KeyMapEntry{}));
}

// --- Parse ------------------------------------------------------------------------------------

struct ParseCase {
  const char* name;
  KeyMapEntry entry;
  AssignmentKind kind;
  uint32_t value;
};

class ParseEntry : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseEntry, EntryAtTheCapsLockPositionSetsTheCapsLockRecord) {
  const DefaultKeyMap defaults = InitialDefaultKeyMap();
  // Starts as a copy of the defaults, so just one position differs and the others parse as
  // Default.
  DefaultKeyMap image = defaults;
  SetEntryAt(image, kCapsPosition, GetParam().entry);
  AssignmentTable table = AssignmentTable::MakeDefault();
  ASSERT_TRUE(ParseKeyMapImage(image, defaults, kKeyMapLayout126, 2, table));
  const KeyAssignment r = table.Record(2, keys::RowOfKey(keys::kKeyCapsLock));
  EXPECT_EQ(r.kind, static_cast<uint16_t>(GetParam().kind));
  EXPECT_EQ(r.value, GetParam().value);
}

// An entry equal to its default gives Default, even though 02 02 39 could also be read as a single
// Caps Lock key. Macro indexes become ids by adding one: index 0 is id 1, and index 255 is id 256,
// which no longer fits in a byte. Entries without a matching record become Disabled. This is
// stricter than KeyOfDefaultEntry: 04 81 00 names key 0x15E there, yet parses as Disabled.
INSTANTIATE_TEST_SUITE_P(
    Entries, ParseEntry,
    ::testing::Values(ParseCase{"same_as_default", {2, 2, 0x39}, AssignmentKind::Default, 0},
                      ParseCase{"empty", {0, 0, 0}, AssignmentKind::Disabled, 0},
                      ParseCase{"mouse_button_8", {1, 1, 8}, AssignmentKind::Disabled, 0},
                      ParseCase{"mouse_right", {1, 1, 2}, AssignmentKind::SingleKey, 0x172},
                      ParseCase{"wheel_up", {1, 5, 1}, AssignmentKind::SingleKey, 0x161},
                      ParseCase{"wheel_down", {1, 5, 0xFF}, AssignmentKind::SingleKey, 0x162},
                      ParseCase{"key_a", {2, 2, 0x04}, AssignmentKind::SingleKey, 0x01E},
                      ParseCase{"usage_without_key", {2, 2, 0xF0}, AssignmentKind::Disabled, 0},
                      ParseCase{
                          "modifier_right_alt", {2, 1, 0x40}, AssignmentKind::SingleKey, 0x138},
                      ParseCase{"keyboard_subtype_3", {2, 3, 0x04}, AssignmentKind::Disabled, 0},
                      ParseCase{"consumer_mute", {3, 0xE2, 0x00}, AssignmentKind::Multimedia, 7},
                      ParseCase{"consumer_unlisted", {3, 0x34, 0x12}, AssignmentKind::Disabled, 0},
                      ParseCase{"system_power", {4, 0x81, 0x00}, AssignmentKind::Disabled, 0},
                      ParseCase{"macro_0", {5, 1, 0}, AssignmentKind::Macro, 1},
                      ParseCase{"macro_255", {5, 1, 255}, AssignmentKind::Macro, 256},
                      ParseCase{"stop_macro", {5, 2, 0}, AssignmentKind::StopMacro, 0},
                      ParseCase{"function_10", {5, 5, 10}, AssignmentKind::FunctionKey, 10},
                      ParseCase{"macro_subtype_7", {5, 7, 1}, AssignmentKind::Disabled, 0},
                      ParseCase{"gkey_entry", {6, 0xA2, 1}, AssignmentKind::Disabled, 0}),
    CaseName<ParseCase>);

// Profile 1 starts with a change that must vanish and profile 0 with one that must stay, so both a
// missing reset and one that is too wide fail the test.
TEST(ParseTest, ResetsOnlyItsProfileAndGivesTheGKeysTheirCodes) {
  const DefaultKeyMap defaults = InitialDefaultKeyMap();
  AssignmentTable table = AssignmentTable::MakeDefault();
  table.SetRecord(1, keys::RowOfKey(0x01E), Record(AssignmentKind::Disabled));
  table.SetRecord(0, keys::RowOfKey(0x01E), Record(AssignmentKind::StopMacro));
  ASSERT_TRUE(ParseKeyMapImage(defaults, defaults, kKeyMapLayout126, 1, table));
  // The reset covers the whole profile, also rows whose key has no position in this layout.
  for (int row = 0; row < hostmodel::kRowsPerProfile; ++row) {
    const KeyAssignment r = table.Record(1, row);
    ASSERT_EQ(r.kind, 0) << row;
    ASSERT_EQ(r.value, 0u) << row;
    ASSERT_EQ(r.extra, hostmodel::ExtraKeyCode(row)) << row;
  }
  // Fixed numbers for two rows check ExtraKeyCode itself; the loop compares the table only with
  // that function.
  EXPECT_EQ(table.Record(1, 256).extra, 0x0301);
  EXPECT_EQ(table.Record(1, 273).extra, 0x1309);
  EXPECT_TRUE(table.Record(0, keys::RowOfKey(0x01E)).Is(AssignmentKind::StopMacro));
}

// The arguments are checked before the table is touched; otherwise a refused image would wipe the
// assignments of the profile.
TEST(ParseTest, ShortImagesAndBadProfilesAreRefusedWithTheTableUntouched) {
  const DefaultKeyMap defaults = InitialDefaultKeyMap();
  AssignmentTable table = AssignmentTable::MakeDefault();
  // A record that differs from the default makes an early reset of profile 0 visible in the byte
  // comparison.
  table.SetRecord(0, 5, Record(AssignmentKind::Disabled));
  const AssignmentTable before = table;
  const std::span<const uint8_t> full(defaults);
  // 128 entries need 384 bytes, so 383 are one too few.
  EXPECT_FALSE(ParseKeyMapImage(full.first(128 * 3 - 1), defaults, kKeyMapLayout128, 0, table));
  // The default image must hold the entries too, since positions are compared with their defaults.
  EXPECT_FALSE(ParseKeyMapImage(defaults, full.first(10), kKeyMapLayout128, 0, table));
  EXPECT_FALSE(ParseKeyMapImage({}, defaults, kKeyMapLayout126, 0, table));
  EXPECT_FALSE(ParseKeyMapImage(defaults, defaults, kKeyMapLayout126, 4, table));
  EXPECT_FALSE(ParseKeyMapImage(defaults, defaults, kKeyMapLayout126, -1, table));
  EXPECT_TRUE(std::equal(table.Bytes().begin(), table.Bytes().end(), before.Bytes().begin()));
  // Exactly the entries are enough: the bytes after them are never read.
  EXPECT_TRUE(ParseKeyMapImage(full.first(126 * 3), defaults, kKeyMapLayout126, 0, table));
}

// --- Round trip -------------------------------------------------------------------------------

class RoundTrip : public ::testing::TestWithParam<kbsim::SimModel> {};

// Builds profile 2, parses the bytes into a fresh table and compares, then builds again from what
// was parsed.
TEST_P(RoundTrip, EveryKindTheKeyboardStoresReadsBackAsBuilt) {
  const auto& model = GetParam();
  const std::vector<uint8_t> defaults = kbsim::BuildDefaultKeyMap(model);
  const KeyMapLayout layout{model.keyCount, model.imageLength};
  const std::vector<MacroRecord> macros{MacroWithId(4), MacroWithId(2), MacroWithId(9)};
  struct Set {
    uint16_t key;
    KeyAssignment written;
    // Differs from written where the entry cannot hold the whole record.
    KeyAssignment readBack;
  };
  // Macro ids come back as index plus one: id 9 is third in the list, index 2, and reads back as
  // 3, while id 2 is second and so keeps its number. A program launch is built as the default
  // entry and reads back as Default; a text block is built as an empty entry and reads back as
  // Disabled.
  const std::vector<Set> sets{
      {0x01E, Record(AssignmentKind::SingleKey, 0x030), Record(AssignmentKind::SingleKey, 0x030)},
      {0x030, Record(AssignmentKind::SingleKey, keys::kKeyRightAlt),
       Record(AssignmentKind::SingleKey, keys::kKeyRightAlt)},
      {0x02E, Record(AssignmentKind::SingleKey, keys::kKeyMouseMiddle),
       Record(AssignmentKind::SingleKey, keys::kKeyMouseMiddle)},
      {0x020, Record(AssignmentKind::SingleKey, keys::kKeyWheelUp),
       Record(AssignmentKind::SingleKey, keys::kKeyWheelUp)},
      {0x012, Record(AssignmentKind::Disabled), Record(AssignmentKind::Disabled)},
      {0x021, Record(AssignmentKind::Macro, 9), Record(AssignmentKind::Macro, 3)},
      {0x022, Record(AssignmentKind::StopMacro), Record(AssignmentKind::StopMacro)},
      {0x023, Record(AssignmentKind::Multimedia, 17), Record(AssignmentKind::Multimedia, 17)},
      {0x017, Record(AssignmentKind::FunctionKey, 10), Record(AssignmentKind::FunctionKey, 10)},
      {0x024, Record(AssignmentKind::LaunchProgram, 8), Record(AssignmentKind::Default)},
      {0x025, Record(AssignmentKind::TextBlock, 8), Record(AssignmentKind::Disabled)},
      {0x200, Record(AssignmentKind::Macro, 2), Record(AssignmentKind::Macro, 2)},  // G1
  };
  AssignmentTable written = AssignmentTable::MakeDefault();
  for (const auto& s : sets) written.SetRecord(2, keys::RowOfKey(s.key), s.written);
  const KeyMapImage image = BuildKeyMapImage(written, macros, 2, defaults, layout);

  AssignmentTable read = AssignmentTable::MakeDefault();
  ASSERT_TRUE(ParseKeyMapImage(image.Bytes(), defaults, layout, 2, read));
  for (const auto& s : sets) {
    // Only kind and value are compared, because the G1 row also gets its extra code from parsing.
    const KeyAssignment r = read.Record(2, keys::RowOfKey(s.key));
    EXPECT_EQ(r.kind, s.readBack.kind) << std::hex << s.key;
    EXPECT_EQ(r.value, s.readBack.value) << std::hex << s.key;
  }
  // Nothing else changed: building the parsed table gives the same image.
  const std::vector<MacroRecord> readMacros{MacroWithId(1), MacroWithId(2), MacroWithId(3)};
  // Ids 1 to 3 in list order match the ids that parsing hands out, so each macro record finds its
  // old index again: id 3 gives index 2.
  const KeyMapImage again = BuildKeyMapImage(read, readMacros, 2, defaults, layout);
  EXPECT_TRUE(std::equal(again.Bytes().begin(), again.Bytes().end(), image.Bytes().begin()));
}

INSTANTIATE_TEST_SUITE_P(BothModels, RoundTrip,
                         ::testing::Values(kbsim::kSimModel126, kbsim::kSimModel128));

}  // namespace
}  // namespace vardex::devicemodel
