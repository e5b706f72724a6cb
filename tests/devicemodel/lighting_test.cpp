// The device block, the lighting records and their reads and writes.
#include <gtest/gtest.h>

#include <numeric>

#include "device/active_profile.h"
#include "device/command_protocol.h"
#include "device/result_codes.h"
#include "devicemodel/device_block.h"
#include "devicemodel/lighting_io.h"
#include "scripted_keyboard.h"

namespace vardex::devicemodel {
namespace {

using testing::FrameHead;
using testing::ReplyWith;
using testing::ScriptedKeyboard;

constexpr uint8_t kBegin = device::kCmdBeginConfig;
constexpr uint8_t kEnd = device::kCmdEndConfig;

// Gives each case its own name in the test list instead of a number.
template <typename Param>
std::string CaseName(const ::testing::TestParamInfo<Param>& param) {
  return param.param.name;
}

// Bytes 0 to 9 get A0 to A9, the effects go into consecutive slots and the remaining slots stay 0.
// The list must be no longer than the slots.
DeviceBlock BlockWithEffects(std::initializer_list<uint8_t> effects, uint8_t active = 0) {
  DeviceBlock block{};
  std::iota(block.begin(), block.begin() + 10, uint8_t{0xA0});  // bytes the program keeps as is
  block[kBlockActiveProfile] = active;
  block[kBlockMacroMemory] = 8;
  size_t i = kBlockEffectSlots;
  for (uint8_t e : effects) block[i++] = e;
  return block;
}

// A keyboard that answers the device block and parameter-area reads from its own copies.
struct LightingKeyboard {
  ScriptedKeyboard kb;
  DeviceBlock block = BlockWithEffects({1, 2, 7, 20});
  // Long enough for the largest read: 56 bytes from offset 84 end at 140.
  std::array<uint8_t, 200> params{};
  // Status of each device block reply; the other replies carry 0.
  uint8_t blockStatus = 0;
  int failParamsRead = -1;  // offset whose ReadParams gets no reply

  // The handler keeps a pointer to this object and looks at the fields at each request, so a test
  // can change them between calls, and the object must stay where it was built.
  LightingKeyboard() {
    kb.Respond([this](const testing::Frame& f) -> std::optional<testing::Frame> {
      const FrameHead head = testing::HeadOf(f);
      if (head.command == device::kCmdReadDeviceBlock) return ReplyWith(blockStatus, block);
      if (head.command == device::kCmdReadParams) {
        // No frame means no reply, which ReadLighting records as NoDevice for that record.
        if (head.offset == failParamsRead) return std::nullopt;
        return ReplyWith(0, std::span<const uint8_t>(params).subspan(head.offset, 56));
      }
      return ReplyWith(0);
    });
  }
};

// An empty slot is skipped and does not end the list: 1, 2, 0, 7, 0 gives 1, 2, 7.
TEST(DeviceBlockTest, EffectListSkipsEmptySlotsAndFindsTheUserScheme) {
  const DeviceBlock block = BlockWithEffects({1, 2, 0, 7, 0});
  EXPECT_EQ(EffectList(block), (std::vector<uint8_t>{1, 2, 7}));
  EXPECT_FALSE(UserSchemeOffered(block));
  DeviceBlock last = block;
  // The last byte of the block is still an effect slot.
  last[kDeviceBlockSize - 1] = kUserSchemeEffect;
  EXPECT_TRUE(UserSchemeOffered(last));
  EXPECT_EQ(EffectList(last).back(), kUserSchemeEffect);
  EXPECT_EQ(MacroCapacityOf(block), 8u * 128u);
}

struct PanelCase {
  const char* name;
  uint8_t effect, byte18, byte19, rate;
  uint8_t wantSecond;      // the panel's second switch starts at 1
  bool wantTriggerSecond;  // the choice starts at "second"
  uint8_t wantRate;
};

class PanelFromRecord : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelFromRecord, GuardedFieldsKeepTheirValueOutsideTheirMeaning) {
  const PanelCase& c = GetParam();
  LightingRecord record{};
  record[kLightEffect] = c.effect;
  record[kLightMultiColour2] = c.byte18;
  record[kLightTrigger] = c.byte19;
  record[kLightReportRate] = c.rate;
  LightingPanelState panel;
  // These starting values differ from what a 0 byte would set, so a field that was left alone can
  // be told from one that was written.
  panel.secondMultiColour = 1;
  panel.triggerFirst = false;
  panel.triggerSecond = true;
  TakeRecordIntoPanel(record, panel);
  EXPECT_EQ(panel.secondMultiColour, c.wantSecond);
  EXPECT_EQ(panel.triggerSecond, c.wantTriggerSecond);
  // The two choices must exclude each other, whether the byte was taken or ignored.
  EXPECT_NE(panel.triggerFirst, panel.triggerSecond);
  EXPECT_EQ(panel.reportRate, c.wantRate);
}

// Byte 18 is taken with effect 7 and ignored with effect 3, and a 2 is ignored even with effect 7.
// Byte 19 chooses first with 0 and second with 1, while 5 keeps the choice. Report rates above 3
// are shown as 3, so both 9 and 255 end there.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelFromRecord,
    ::testing::Values(PanelCase{"effect7_takes_byte18", 7, 0, 0, 2, 0, false, 2},
                      PanelCase{"effect3_ignores_byte18", 3, 0, 1, 3, 1, true, 3},
                      PanelCase{"effect7_ignores_byte18_of_2", 7, 2, 0, 0, 1, false, 0},
                      PanelCase{"trigger5_keeps_choice", 1, 0, 5, 9, 1, true, 3},
                      PanelCase{"rate_255_shows_3", 1, 0, 1, 255, 1, true, 3}),
    CaseName<PanelCase>);

TEST(PanelFromRecordTest, ColoursAndSwitchesComeFromTheirBytes) {
  LightingRecord record{};
  record[kLightMultiColour] = 0;
  record[5] = 0x10, record[6] = 0x20, record[7] = 0x30;
  // The 9 must read as on: this switch is not limited to 0 and 1.
  record[25] = 1, record[26] = 2, record[27] = 3, record[kLightColour2Multi] = 9;
  record[30] = 4, record[31] = 5, record[32] = 6, record[kLightColour3Multi] = 0;
  LightingPanelState panel;
  // Set to true first, so the false expected below has to come from the record.
  panel.multiColour = true;
  panel.colour3Multi = true;
  TakeRecordIntoPanel(record, panel);
  const Rgb colour{0x10, 0x20, 0x30};
  // The same three record bytes fill the shown, the single and the multi colour.
  EXPECT_EQ(panel.colourShown, colour);
  EXPECT_EQ(panel.colourSingle, colour);
  EXPECT_EQ(panel.colourMulti, colour);
  EXPECT_FALSE(panel.multiColour);
  EXPECT_EQ(panel.colour2, (Rgb{1, 2, 3}));
  EXPECT_TRUE(panel.colour2Multi);
  EXPECT_EQ(panel.colour3, (Rgb{4, 5, 6}));
  EXPECT_FALSE(panel.colour3Multi);
}

// Only the value 1 means on. At connection the result follows the byte, so 0 and 2 both switch
// off; in other reads a byte of 0 leaves the switch as it was.
TEST(LightingSwitchTest, ConnectionLoadSetsItOtherReadsOnlyTurnItOn) {
  using K = LightingReadKind;
  EXPECT_TRUE(LightingSwitchAfterRead(false, 1, K::kProfileLoadAtConnection));
  EXPECT_FALSE(LightingSwitchAfterRead(true, 0, K::kProfileLoadAtConnection));
  EXPECT_FALSE(LightingSwitchAfterRead(true, 2, K::kProfileLoadAtConnection));
  EXPECT_TRUE(LightingSwitchAfterRead(false, 1, K::kOther));
  EXPECT_TRUE(LightingSwitchAfterRead(true, 0, K::kOther));
  EXPECT_FALSE(LightingSwitchAfterRead(false, 0, K::kOther));
}

TEST(ReadLightingTest, ReadsBlockThenThreeRecordsInOneBracketAndShowsTheCurrentProfile) {
  LightingKeyboard dev;
  ASSERT_TRUE(dev.kb.Opened());
  // Each byte holds its offset plus one, so a byte from the wrong place is noticed.
  for (size_t i = 0; i < kParameterAreaSize; ++i) dev.params[i] = static_cast<uint8_t>(i + 1);
  dev.params[84 + kLightEffect] = 7;
  dev.kb.Link().currentProfileIndex = 2;
  LightingCopies copies;
  EXPECT_EQ(ReadLighting(dev.kb.Link(), copies), device::DeviceResult::Ok);
  // The block is read before the bracket opens. Each record read asks for 56 bytes although the
  // records are 42 apart, so a reply runs 14 bytes past its record, and only the first 42 belong
  // to it.
  EXPECT_EQ(dev.kb.Heads(), (std::vector<FrameHead>{{device::kCmdReadDeviceBlock, 44, 0},
                                                    {kBegin, 0, 0},
                                                    {device::kCmdReadParams, 56, 0},
                                                    {device::kCmdReadParams, 56, 42},
                                                    {device::kCmdReadParams, 56, 84},
                                                    {kEnd, 0, 0}}));
  EXPECT_TRUE(std::equal(copies.records.begin(), copies.records.end(), dev.params.begin()));
  EXPECT_EQ(copies.block, dev.block);
  EXPECT_EQ(copies.panel.effect, 7);
  // Brightness is byte 1 of the record: in profile 2 that is offset 85, which holds 85 + 1 = 86.
  EXPECT_EQ(copies.panel.brightness, 86);
  EXPECT_EQ(EffectList(copies.block), (std::vector<uint8_t>{1, 2, 7, 20}));
}

TEST(ReadLightingTest, FailedBlockReadStopsBeforeAnyRecordAndKeepsThePanel) {
  LightingKeyboard dev;
  dev.blockStatus = 0xFF;
  LightingCopies copies;
  copies.block = BlockWithEffects({5, 6});
  copies.panel.effect = 42;
  // A failed block read, unlike a failed record read, ends the whole operation and is returned.
  EXPECT_EQ(ReadLighting(dev.kb.Link(), copies), device::DeviceResult::StatusFF);
  EXPECT_EQ(dev.kb.Heads().size(), 1u);
  EXPECT_EQ(EffectList(copies.block), (std::vector<uint8_t>{5, 6}));  // the last good list
  EXPECT_EQ(copies.block[0], 0xA0);
  EXPECT_EQ(copies.panel.effect, 42);
}

TEST(ReadLightingTest, RecordAfterAFailedReadRepeatsThePreviousReplyOrZeros) {
  LightingKeyboard dev;
  for (size_t i = 0; i < kParameterAreaSize; ++i) dev.params[i] = static_cast<uint8_t>(i + 1);
  LightingCopies copies;
  copies.records.fill(0xEE);
  dev.failParamsRead = 42;
  ASSERT_EQ(ReadLighting(dev.kb.Link(), copies), device::DeviceResult::Ok);
  // After a lost reply the record repeats what the read before it delivered, here record 0. The
  // call as a whole still returns Ok, so recordReads is the place to see which record failed.
  EXPECT_EQ(RecordOf(copies.records, 1), RecordOf(copies.records, 0));
  EXPECT_EQ(copies.recordReads[1], device::DeviceResult::NoDevice);
  EXPECT_EQ(copies.recordReads[2], device::DeviceResult::Ok);

  // The first read has no earlier reply to repeat, so record 0 becomes zeros; the record kept from
  // the last call does not survive.
  dev.failParamsRead = 0;
  ASSERT_EQ(ReadLighting(dev.kb.Link(), copies), device::DeviceResult::Ok);
  EXPECT_EQ(RecordOf(copies.records, 0), LightingRecord{});
}

struct FieldWriteCase {
  const char* name;
  int profile;
  size_t field;
  // Profile times 42 plus the field's offset: brightness, byte 1, in profile 2 gives 2 * 42 + 1 =
  // 85.
  uint16_t wantOffset;
};

class FieldWriteOffset : public ::testing::TestWithParam<FieldWriteCase> {};

TEST_P(FieldWriteOffset, GoesToTheCurrentProfilesRecordInOneBracket) {
  const auto& c = GetParam();
  ScriptedKeyboard kb;
  kb.Link().currentProfileIndex = c.profile;
  const std::array<uint8_t, 1> value{3};
  EXPECT_EQ(WriteLightingField(kb.Link(), c.field, value), device::DeviceResult::Ok);
  EXPECT_EQ(kb.Heads(),
            (std::vector<FrameHead>{
                {kBegin, 0, 0}, {device::kCmdWriteParams, 1, c.wantOffset}, {kEnd, 0, 0}}));
  EXPECT_EQ(kb.Written()[1][device::frame::kPayload], 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldWriteOffset,
    ::testing::Values(FieldWriteCase{"brightness_profile2", 2, kLightBrightness, 85},
                      FieldWriteCase{"rate_profile2", 2, kLightReportRate, 99},
                      FieldWriteCase{"effect_profile0", 0, kLightEffect, 0},
                      FieldWriteCase{"colour3multi_profile1", 1, kLightColour3Multi, 75}),
    CaseName<FieldWriteCase>);

TEST(LightingWriteTest, SeveralFieldsShareOneBracketInTheOrderGiven) {
  ScriptedKeyboard kb;
  kb.Link().currentProfileIndex = 1;
  const std::array<uint8_t, 1> flag{0};
  const std::array<uint8_t, 3> colour{0x11, 0x22, 0x33};
  const std::array<LightingFieldWrite, 2> fields{LightingFieldWrite{kLightMultiColour, flag},
                                                 LightingFieldWrite{kLightColour, colour}};
  EXPECT_EQ(WriteLightingFields(kb.Link(), fields), device::DeviceResult::Ok);
  // Both fields go to profile 1: 42 + 4 = 46 for the switch and 42 + 5 = 47 for the colour.
  EXPECT_EQ(kb.Heads(), (std::vector<FrameHead>{{kBegin, 0, 0},
                                                {device::kCmdWriteParams, 1, 46},
                                                {device::kCmdWriteParams, 3, 47},
                                                {kEnd, 0, 0}}));
  const auto payload = testing::PayloadOf(kb.Written()[2], 3);
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), colour.begin()));
}

TEST(LightingWriteTest, FieldOutsideTheRecordIsRefusedBeforeAnyTraffic) {
  ScriptedKeyboard kb;
  const std::array<uint8_t, 3> colour{};
  // Three bytes from offset 40 would end at 43, one past the record's 42 bytes and so inside the
  // next profile's record.
  EXPECT_EQ(WriteLightingField(kb.Link(), 40, colour), device::DeviceResult::WriteFailed);
  // Offset 42 is already the first byte after the record, so even a single byte is refused.
  EXPECT_EQ(WriteLightingField(kb.Link(), 42, std::span<const uint8_t>(colour).first(1)),
            device::DeviceResult::WriteFailed);
  EXPECT_TRUE(kb.Written().empty());
}

TEST(LightingWriteTest, FailedFieldEndsTheGroupButClosesTheBracket) {
  ScriptedKeyboard kb;
  kb.Respond([](const testing::Frame& f) {
    const bool write = f[device::frame::kCommand] == device::kCmdWriteParams;
    return std::optional(ReplyWith(write ? 0xFE : 0));
  });
  const std::array<uint8_t, 1> one{1};
  const std::array<LightingFieldWrite, 2> fields{LightingFieldWrite{kLightEffect, one},
                                                 LightingFieldWrite{kLightSpeed, one}};
  EXPECT_EQ(WriteLightingFields(kb.Link(), fields), device::DeviceResult::StatusFE);
  // The speed field is not sent after the effect field has failed, yet the keyboard still gets
  // EndConfig.
  EXPECT_EQ(kb.Heads(), (std::vector<FrameHead>{
                            {kBegin, 0, 0}, {device::kCmdWriteParams, 1, 0}, {kEnd, 0, 0}}));
}

TEST(LightingWriteTest, ReportRateSetsThePanelAndWritesByte15) {
  ScriptedKeyboard kb;
  kb.Link().currentProfileIndex = 2;
  LightingPanelState panel;
  EXPECT_EQ(WriteReportRate(kb.Link(), panel, 3), device::DeviceResult::Ok);
  EXPECT_EQ(panel.reportRate, 3);
  // Profile 2 and byte 15 give 2 * 42 + 15 = 99.
  EXPECT_EQ(testing::HeadOf(kb.Written()[1]), (FrameHead{device::kCmdWriteParams, 1, 99}));
  EXPECT_EQ(kb.Written()[1][device::frame::kPayload], 3);
}

TEST(LightingWriteTest, DefaultLightingIs35BytesOfTheDefaultRecord) {
  ScriptedKeyboard kb;
  kb.Link().currentProfileIndex = 1;
  EXPECT_EQ(WriteDefaultLighting(kb.Link()), device::DeviceResult::Ok);
  ASSERT_EQ(kb.Written().size(), 3u);
  // Bytes 35 to 41 of the record are not part of this write.
  EXPECT_EQ(testing::HeadOf(kb.Written()[1]), (FrameHead{device::kCmdWriteParams, 35, 42}));
  const std::array<uint8_t, 8> head{1, 4, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  const auto payload = testing::PayloadOf(kb.Written()[1], 35);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), payload.begin()));
  // The zeros cover byte 15 as well, so this also sets the report rate to 0.
  EXPECT_TRUE(std::all_of(payload.begin() + 8, payload.end(), [](uint8_t b) { return b == 0; }));
}

TEST(CurrentProfileTest, CachedProfileNeedsNoTrafficUnknownOneIsReadAndCached) {
  LightingKeyboard dev;
  device::ActiveProfile app;
  app.Set(1);
  EXPECT_EQ(ReadCurrentProfile(dev.kb.Link(), app), 1);
  EXPECT_TRUE(dev.kb.Written().empty());

  // With the cache empty, the profile comes from the device block and is remembered for the next
  // call.
  app.Forget();
  dev.block[kBlockActiveProfile] = 2;
  EXPECT_EQ(ReadCurrentProfile(dev.kb.Link(), app), 2);
  EXPECT_EQ(app.Get(), 2);

  app.Forget();
  dev.blockStatus = 0xFE;
  // A failed read gives -1 and leaves the cache empty.
  EXPECT_EQ(ReadCurrentProfile(dev.kb.Link(), app), -1);
  EXPECT_EQ(app.Get(), -1);
}

// The block is written whole, so it is read first to keep the bytes that must not change. Unlike
// the lighting writes, it is sent without BeginConfig and EndConfig.
TEST(SelectProfileTest, WritesTheBlockBackWithOnlyByte10ChangedAndNoBracket) {
  LightingKeyboard dev;
  device::ActiveProfile app;
  EXPECT_EQ(SelectProfile(dev.kb.Link(), app, 2), device::DeviceResult::Ok);
  ASSERT_EQ(dev.kb.Heads(), (std::vector<FrameHead>{{device::kCmdReadDeviceBlock, 44, 0},
                                                    {device::kCmdWriteDeviceBlock, 44, 0}}));
  DeviceBlock want = dev.block;
  want[kBlockActiveProfile] = 2;
  const auto payload = testing::PayloadOf(dev.kb.Written()[1], kDeviceBlockSize);
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), want.begin()));
  EXPECT_EQ(app.Get(), 2);
}

TEST(SelectProfileTest, FailuresAndRefusals) {
  LightingKeyboard dev;
  device::ActiveProfile app;
  app.Set(1);
  // A profile of -1 selects nothing and returns Ok without traffic. Profile 3 is refused, one past
  // the last of the three.
  EXPECT_EQ(SelectProfile(dev.kb.Link(), app, -1), device::DeviceResult::Ok);
  EXPECT_EQ(SelectProfile(dev.kb.Link(), app, 3), device::DeviceResult::ProfileOutOfRange);
  EXPECT_TRUE(dev.kb.Written().empty());

  dev.blockStatus = 0xFF;  // the read fails: nothing is written, the cache stays
  EXPECT_EQ(SelectProfile(dev.kb.Link(), app, 0), device::DeviceResult::StatusFF);
  EXPECT_EQ(dev.kb.Heads().size(), 1u);
  EXPECT_EQ(app.Get(), 1);

  dev.blockStatus = 0;
  // Now the block read works and other commands are refused, so the failure comes only after the
  // new block was sent.
  dev.kb.Respond([&dev](const testing::Frame& f) {
    const uint8_t command = f[device::frame::kCommand];
    return std::optional(command == device::kCmdReadDeviceBlock ? ReplyWith(0, dev.block)
                                                                : ReplyWith(0xFE));
  });
  EXPECT_EQ(SelectProfile(dev.kb.Link(), app, 0), device::DeviceResult::StatusFE);
  // After a refused write the keyboard's profile is uncertain, so the cached 1 is dropped. The
  // failed read above had sent no change and therefore kept it.
  EXPECT_EQ(app.Get(), -1);
}

// With no keyboard present the operations return NoDevice, except ReadCurrentProfile, which
// returns a profile number and gives -1.
TEST(NoKeyboardTest, EveryOperationFailsWithoutTraffic) {
  ScriptedKeyboard kb;
  kb.Link().present = false;
  device::ActiveProfile app;
  LightingCopies copies;
  EXPECT_EQ(ReadLighting(kb.Link(), copies), device::DeviceResult::NoDevice);
  EXPECT_EQ(ReadCurrentProfile(kb.Link(), app), -1);
  EXPECT_EQ(SelectProfile(kb.Link(), app, 1), device::DeviceResult::NoDevice);
  const std::array<uint8_t, 1> one{1};
  EXPECT_EQ(WriteLightingField(kb.Link(), 0, one), device::DeviceResult::NoDevice);
  EXPECT_TRUE(kb.Written().empty());
}

}  // namespace
}  // namespace vardex::devicemodel
