// The keyboard writer against the simulated keyboard: what lands in the keyboard's memory, in
// which order, and what happens when the macros do not fit or a transfer fails.
#include <gtest/gtest.h>

#include <algorithm>

#include "device/command_protocol.h"
#include "device/result_codes.h"
#include "devicemodel/device_block.h"
#include "devicemodel/key_map_image.h"
#include "devicemodel/keyboard_writer.h"
#include "devicemodel/macro_image.h"
#include "hostmodel/host_model.h"
#include "keys/key_ids.h"
#include "keys/language_texts.h"
#include "platform/le_bytes.h"
#include "sim_connection.h"

namespace vardex::devicemodel {
namespace {

using hostmodel::AssignmentKind;
using hostmodel::KeyAssignment;
using hostmodel::MacroAction;
using hostmodel::MacroRecord;
using platform::ReadLeU16;

constexpr uint16_t kKeyA = 0x01E;

// extra stays at its default, so a G-key row read back matches only after the expected record has
// been given its code.
KeyAssignment Record(AssignmentKind kind, uint32_t value = 0) {
  KeyAssignment r;
  r.SetKind(kind);
  r.value = value;
  return r;
}

// Step s holds 10 * s, the A key and s % 2, so three steps carry 0 and 0, 10 and 1, 20 and 0.
// Unequal steps make a lost or swapped one show up when lists are compared.
MacroRecord Macro(uint16_t id, std::u16string name, size_t steps) {
  MacroRecord m;
  m.id = id;
  m.name = std::move(name);
  m.cycles = 2;
  for (size_t s = 0; s < steps; ++s) {
    m.steps.push_back(
        MacroAction{static_cast<uint32_t>(10 * s), kKeyA, static_cast<uint16_t>(s % 2)});
  }
  return m;
}

// Copies the bytes so that they can be compared as vectors; offset plus length must lie within the
// area, as subspan requires.
std::vector<uint8_t> Slice(std::span<const uint8_t> area, size_t offset, size_t length) {
  const auto part = area.subspan(offset, length);
  return {part.begin(), part.end()};
}

class KeyboardWriterTest : public ::testing::Test {
 protected:
  explicit KeyboardWriterTest(uint8_t macroUnits = kbsim::kDefaultMacroUnits)
      : conn_(kbsim::kSimModel128, macroUnits),
        writer_(conn_.link, conn_.app, messages_, model_.macroDeletedInUse) {}

  // Makes profile 1 the active one, then clears the counters, so the traffic of connecting and
  // selecting does not appear in what a test counts.
  void SetUp() override {
    ASSERT_TRUE(conn_.connected);
    ASSERT_EQ(SelectProfile(conn_.link, conn_.app, 1), device::DeviceResult::Ok);
    conn_.keyboard->ResetStats();
  }

  // Position of the entry whose default names keyId.
  int PositionOf(uint16_t keyId) {
    for (int i = 0; i < conn_.link.keyCount; ++i) {
      if (KeyOfDefaultEntry(*EntryAt(conn_.link.DefaultKeyMap(), i)) == keyId) return i;
    }
    return -1;
  }

  // Key maps lie one after another, one image length apart: with 512-byte images, profile 2 starts
  // at byte 1024.
  std::vector<uint8_t> StoredKeyMap(int profile) {
    const auto storage = conn_.keyboard->Storage();
    const size_t length = conn_.link.imageLength;
    return Slice(storage.Area(kbsim::SimArea::KeyMaps), length * static_cast<size_t>(profile),
                 length);
  }

  // Cut to the image length, so that a comparison with StoredKeyMap has vectors of equal size.
  std::vector<uint8_t> DefaultMap() {
    return Slice(conn_.link.DefaultKeyMap(), 0, static_cast<size_t>(conn_.link.imageLength.load()));
  }

  std::vector<uint8_t> CommandsReceived() {
    std::vector<uint8_t> commands;
    // Byte 3 of a received frame holds its command.
    for (const auto& f : conn_.keyboard->LastFrames()) commands.push_back(f[3]);
    return commands;
  }

  // Declaration order matters: members are constructed in it, and writer_ is built from the three
  // others, so it must stay last. The writer clears macroDeletedInUse in model_ itself once a
  // write has succeeded.
  testing::SimConnection conn_;
  hostmodel::HostModel model_;
  testing::RecordingMessages messages_;
  DeviceKeyboardWriter writer_;
};

TEST_F(KeyboardWriterTest, ApplyWritesTheMacroAreaAndTheActiveProfilesKeyMapInOneBracket) {
  model_.table.SetRecord(1, keys::RowOfKey(keys::kKeyCapsLock),
                         Record(AssignmentKind::SingleKey, keys::kKeyLeftCtrl));
  model_.table.SetRecord(1, keys::RowOfKey(kKeyA), Record(AssignmentKind::Macro, 5));
  // Installed in this order, macro 9 has index 0 and macro 5 index 1, which gives the entry 05 01
  // 01 below.
  ASSERT_TRUE(model_.macros.Install({Macro(9, u"nine", 3), Macro(5, u"five", 2)}));

  ASSERT_TRUE(hostmodel::TakeDeviceSnapshot(model_, writer_, false));

  const std::vector<uint8_t> profile1 = StoredKeyMap(1);
  EXPECT_EQ(*EntryAt(profile1, static_cast<size_t>(PositionOf(keys::kKeyCapsLock))),
            (KeyMapEntry{2, 1, 0x01}));
  EXPECT_EQ(*EntryAt(profile1, static_cast<size_t>(PositionOf(kKeyA))), (KeyMapEntry{5, 1, 1}));
  EXPECT_EQ(StoredKeyMap(0), DefaultMap());
  EXPECT_EQ(StoredKeyMap(2), DefaultMap());

  // The expected bytes come from BuildMacroImage, so this checks that they arrive whole, not how
  // the format looks.
  const auto image = BuildMacroImage(model_.macros.Records(), conn_.link.MacroCapacity());
  ASSERT_TRUE(image && image->namesIncluded);
  const auto storage = conn_.keyboard->Storage();
  EXPECT_EQ(Slice(storage.Area(kbsim::SimArea::MacroArea), 0, image->bytes.size()), image->bytes);

  // BeginConfig, the macro area, one key map of 512 bytes (10 chunks), EndConfig.
  const std::vector<uint8_t> commands = CommandsReceived();
  // Rounds up to whole chunks of 56 bytes. The same sum for a 512-byte key map is (512 + 55) / 56
  // = 10.
  const size_t macroChunks = (image->bytes.size() + 55) / 56;
  ASSERT_EQ(commands.size(), 1 + macroChunks + 10 + 1);
  EXPECT_EQ(commands.front(), device::kCmdBeginConfig);
  EXPECT_TRUE(std::all_of(commands.begin() + 1, commands.begin() + 1 + macroChunks,
                          [](uint8_t c) { return c == device::kCmdWriteMacroArea; }));
  EXPECT_TRUE(std::all_of(commands.end() - 11, commands.end() - 1,
                          [](uint8_t c) { return c == device::kCmdWriteKeyMap; }));
  EXPECT_EQ(commands.back(), device::kCmdEndConfig);
  EXPECT_EQ(conn_.keyboard->Stats().unbracketedWrites, 0u);
  EXPECT_TRUE(messages_.shown.empty());
}

// The flag widens the next write to all three profiles although the caller asks for the active one
// only. Entries hold macro indexes, so a profile that is not rewritten would keep pointing into
// the old list.
TEST_F(KeyboardWriterTest, DeletedMacroInUseRewritesEveryProfileOnceAndIsCleared) {
  for (int p = 0; p < 3; ++p) {
    model_.table.SetRecord(p, keys::RowOfKey(kKeyA), Record(AssignmentKind::Disabled));
  }
  model_.macroDeletedInUse = true;
  ASSERT_TRUE(hostmodel::TakeDeviceSnapshot(model_, writer_, false));
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(*EntryAt(StoredKeyMap(p), static_cast<size_t>(PositionOf(kKeyA))), KeyMapEntry{})
        << p;
  }
  EXPECT_FALSE(model_.macroDeletedInUse);

  // Profile 0 is changed again, but with the flag cleared the second write leaves it out, so the
  // keyboard keeps the empty entry from the first.
  model_.table.SetRecord(0, keys::RowOfKey(kKeyA), Record(AssignmentKind::Default));
  ASSERT_TRUE(hostmodel::TakeDeviceSnapshot(model_, writer_, false));  // profile 1 only now
  EXPECT_EQ(*EntryAt(StoredKeyMap(0), static_cast<size_t>(PositionOf(kKeyA))), KeyMapEntry{});
}

// Profile 1 is active, so the entry can reach profile 2 only through the last argument.
TEST_F(KeyboardWriterTest, AllProfilesWhenTheCallerAsks) {
  model_.table.SetRecord(2, keys::RowOfKey(kKeyA), Record(AssignmentKind::StopMacro));
  ASSERT_TRUE(hostmodel::TakeDeviceSnapshot(model_, writer_, true));
  EXPECT_EQ(*EntryAt(StoredKeyMap(2), static_cast<size_t>(PositionOf(kKeyA))),
            (KeyMapEntry{5, 2, 0}));
}

TEST_F(KeyboardWriterTest, FailedMacroAreaStopsTheWriteClosesTheBracketAndKeepsTheFlag) {
  model_.table.SetRecord(1, keys::RowOfKey(kKeyA), Record(AssignmentKind::Disabled));
  model_.macroDeletedInUse = true;
  conn_.keyboard->ForceStatus(0xFE, 2);  // BeginConfig (not examined) and the first macro chunk
  // Calling the writer directly gives the device result itself, where TakeDeviceSnapshot tells
  // just success or failure. Only the table is filled in; the rest of the snapshot keeps its
  // defaults.
  const hostmodel::DeviceSnapshot snapshot = [&] {
    hostmodel::DeviceSnapshot s;
    s.table = model_.table;
    return s;
  }();
  EXPECT_EQ(writer_.WriteConfiguration(snapshot, false), device::DeviceResult::StatusFE);
  // No key map follows the refused chunk, but EndConfig still closes the bracket.
  EXPECT_EQ(CommandsReceived(),
            (std::vector<uint8_t>{device::kCmdBeginConfig, device::kCmdWriteMacroArea,
                                  device::kCmdEndConfig}));
  // Still set, so the next write covers the other profiles as well.
  EXPECT_TRUE(model_.macroDeletedInUse);
  EXPECT_EQ(StoredKeyMap(1), DefaultMap());
}

TEST_F(KeyboardWriterTest, UnknownActiveProfileWritesNothing) {
  conn_.app.Forget();
  // With the cached profile gone, the writer has to ask the keyboard, and here it gets no answer.
  conn_.keyboard->DropReplies(kbsim::kEveryTime);
  hostmodel::DeviceSnapshot snapshot;
  snapshot.table = model_.table;
  EXPECT_EQ(writer_.WriteConfiguration(snapshot, false), device::DeviceResult::ProfileOutOfRange);
  const std::vector<uint8_t> commands = CommandsReceived();
  // Repeated reads of the device block are accepted; a single BeginConfig or write would fail
  // this.
  EXPECT_TRUE(std::all_of(commands.begin(), commands.end(),
                          [](uint8_t c) { return c == device::kCmdReadDeviceBlock; }));
}

TEST_F(KeyboardWriterTest, WrittenConfigurationReadsBackAsTheHostHasIt) {
  model_.table.SetRecord(1, keys::RowOfKey(kKeyA), Record(AssignmentKind::Macro, 5));
  model_.table.SetRecord(1, keys::RowOfKey(0x030), Record(AssignmentKind::Multimedia, 7));
  model_.table.SetRecord(1, keys::RowOfKey(0x02E), Record(AssignmentKind::FunctionKey, 2));
  model_.table.SetRecord(1, keys::RowOfKey(0x020),
                         Record(AssignmentKind::SingleKey, keys::kKeyWheelDown));
  model_.table.SetRecord(1, 256, Record(AssignmentKind::Macro, 9));  // G1
  ASSERT_TRUE(model_.macros.Install({Macro(9, u"nine", 3), Macro(5, u"five", 200)}));
  ASSERT_TRUE(hostmodel::TakeDeviceSnapshot(model_, writer_, false));

  std::vector<uint8_t> keyMap(static_cast<size_t>(conn_.link.imageLength.load()));
  ASSERT_EQ(device::ReadKeyMap(conn_.link, keyMap, 1), device::DeviceResult::Ok);
  hostmodel::AssignmentTable read = hostmodel::AssignmentTable::MakeDefault();
  ASSERT_TRUE(ParseKeyMapImage(keyMap, conn_.link.DefaultKeyMap(), LayoutOf(conn_.link), 1, read));
  // The keyboard stores indexes, not ids, so macro 5, second in the list, comes back as id 2.
  EXPECT_EQ(read.Record(1, keys::RowOfKey(kKeyA)), Record(AssignmentKind::Macro, 2));
  EXPECT_EQ(read.Record(1, keys::RowOfKey(0x030)), Record(AssignmentKind::Multimedia, 7));
  EXPECT_EQ(read.Record(1, keys::RowOfKey(0x02E)), Record(AssignmentKind::FunctionKey, 2));
  EXPECT_EQ(read.Record(1, keys::RowOfKey(0x020)),
            Record(AssignmentKind::SingleKey, keys::kKeyWheelDown));
  // Macro 9 is first in the list and comes back as id 1. Parsing also gives the G1 row its extra
  // code, so the expected record needs it too.
  KeyAssignment g1 = Record(AssignmentKind::Macro, 1);
  g1.extra = 0x0301;
  EXPECT_EQ(read.Record(1, 256), g1);

  const MacroAreaRead area = ReadMacroImage(conn_.link);
  ASSERT_EQ(area.result, device::DeviceResult::Ok);
  const MacroImageParse macros = ParseMacroImage(area.bytes, keys::MapLanguageTexts{});
  ASSERT_TRUE(macros.Ok());
  ASSERT_EQ(macros.macros.size(), 2u);
  EXPECT_EQ(macros.macros[1].name, u"five");
  // Ids are numbered by place in the image, as in the key map, so both sides of the read agree on
  // them.
  EXPECT_EQ(macros.macros[1].id, 2);
  EXPECT_EQ(macros.macros[1].steps, model_.macros.Records()[1].steps);
}

// The first read is enough to see that no image is there, so the rest of the area is not fetched.
TEST_F(KeyboardWriterTest, KeyboardWithoutMacroImageReadsAsEmpty) {
  const MacroAreaRead area = ReadMacroImage(conn_.link);
  EXPECT_EQ(area.result, device::DeviceResult::Ok);
  EXPECT_TRUE(area.bytes.empty());
  EXPECT_EQ(CommandsReceived(), (std::vector<uint8_t>{device::kCmdReadMacroArea}));
}

// A keyboard with one 128-byte unit of macro memory.
class SmallMacroMemoryTest : public KeyboardWriterTest {
 protected:
  SmallMacroMemoryTest() : KeyboardWriterTest(1) {}
};

// The image takes 22 bytes plus 4 for each step here: 22 + 40 * 4 = 182, more than the 128
// available even without the name.
TEST_F(SmallMacroMemoryTest, MacrosThatDoNotFitAreRefusedBeforeAnyTraffic) {
  ASSERT_EQ(conn_.link.MacroCapacity(), 128u);
  ASSERT_TRUE(model_.macros.Install({Macro(1, u"long", 40)}));  // S0 = 182
  model_.macroDeletedInUse = true;
  EXPECT_FALSE(hostmodel::TakeDeviceSnapshot(model_, writer_, false));
  EXPECT_EQ(messages_.shown, (std::vector<std::string>{"EXTRA_MACRO_TOO_LONG (topmost)"}));
  // Not even BeginConfig was sent, because the size is checked first.
  EXPECT_EQ(conn_.keyboard->Stats().framesReceived, 0u);
  EXPECT_TRUE(model_.macroDeletedInUse);
}

// Twenty steps take 22 + 20 * 4 = 102 bytes and fit into 128. The 40-character name adds 80 bytes
// of UTF-16, which makes 182 and does not fit.
TEST_F(SmallMacroMemoryTest, MacrosThatFitOnlyWithoutNamesAreWrittenWithoutThem) {
  ASSERT_TRUE(model_.macros.Install({Macro(1, std::u16string(40, u'n'), 20)}));  // S0 102, S1 182
  EXPECT_TRUE(hostmodel::TakeDeviceSnapshot(model_, writer_, false));
  EXPECT_EQ(messages_.shown, (std::vector<std::string>{"EXTRA_PROFILE_SPACE_TIGHT (topmost)"}));
  const auto storage = conn_.keyboard->Storage();
  const auto area = storage.Area(kbsim::SimArea::MacroArea);
  EXPECT_EQ(ReadLeU16(area, kMacroImageLengthOffset), 102);
  // Offset 0 in the names field marks an image without names.
  EXPECT_EQ(ReadLeU16(area, kMacroImageNamesOffset), 0);
  // The message comes after the whole write.
  EXPECT_EQ(CommandsReceived().back(), device::kCmdEndConfig);
}

}  // namespace
}  // namespace vardex::devicemodel
