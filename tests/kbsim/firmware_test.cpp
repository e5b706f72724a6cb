// The keyboard's answers to command frames, checked against its memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "kbsim/sim_firmware.h"
#include "kbsim/sim_frame.h"
#include "kbsim/sim_storage.h"

namespace vardex::kbsim {
namespace {

// Passes command frames straight to the simulated firmware, with no keyboard object, thread or bus
// in between, and checks both the reply and the memory behind it. The fixture builds one storage
// and hands it to the firmware, so a write made through a frame shows up at once in the storage
// the test looks at. Accepted requests are judged by status and payload. Refusal tests copy the
// storage first and compare it afterwards, to prove that nothing moved. A table of areas drives
// the write and read-back pairs, and a derived fixture repeats the key map checks with the smaller
// model.
std::vector<uint8_t> Bytes(size_t count, uint8_t first) {
  std::vector<uint8_t> bytes(count);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

// The firmware is built on storage_, so storage_ has to stay declared before firmware_: members
// are initialised in declaration order, whatever the initialiser list says.
class FirmwareTest : public ::testing::Test {
 protected:
  explicit FirmwareTest(const SimModel& model = kSimModel128)
      : storage_(model), firmware_(storage_) {}

  // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. A
  // missing reply fails the test and yields an all-zero frame, so the caller can still index it.
  Frame Send(const Frame& request) {
    const FirmwareOutcome outcome = firmware_.Handle(request);
    EXPECT_TRUE(outcome.reply.has_value());
    return outcome.reply.value_or(Frame{});
  }
  uint8_t Status(uint8_t command, uint8_t length, uint16_t offset,
                 std::span<const uint8_t> payload = {}) {
    return Send(BuildRequest(command, length, offset, payload))[kFrameStatus];
  }
  // A view into the live storage, not a copy: bytes seen through it change with the next accepted
  // write.
  std::span<const uint8_t> Area(SimArea which) const { return storage_.Area(which); }

  SimStorage storage_;
  SimFirmware firmware_;
};

TEST_F(FirmwareTest, ReplyEchoesTheRequestAndCarriesItsOwnChecksum) {
  const Frame reply = Send(BuildRequest(3, 44, 0));
  EXPECT_EQ(reply[kFrameReportId], 4);
  EXPECT_EQ(reply[kFrameCommand], 3);
  EXPECT_EQ(reply[kFrameLength], 44);
  EXPECT_EQ(reply[kFrameStatus], kStatusOk);
  EXPECT_TRUE(ChecksumMatches(reply));
  EXPECT_TRUE(std::equal(Area(SimArea::DeviceBlock).begin(), Area(SimArea::DeviceBlock).end(),
                         reply.begin() + kFramePayload));
}

TEST_F(FirmwareTest, BadChecksumIsRefusedWithFFAndChangesNothing) {
  const auto before = storage_;
  // The factory value at this offset is 1, so a write of 9 that slipped through would show in the
  // comparison below.
  Frame request = BuildRequest(6, 1, 0, std::vector<uint8_t>{9});
  // One flipped bit spoils the checksum and leaves the rest a valid write, so only the checksum
  // can cause the refusal.
  request[kFrameChecksum] ^= 1;
  EXPECT_EQ(Send(request)[kFrameStatus], kStatusError);
  EXPECT_TRUE(storage_ == before);
}

TEST_F(FirmwareTest, UnknownCommandIsRefusedWithFF) {
  // 13 lies between the accepted commands 12 and 14, so a plain range check on the command number
  // would not do.
  EXPECT_EQ(Status(13, 0, 0), kStatusError);
  EXPECT_EQ(Status(0x42, 0, 0), kStatusError);
  EXPECT_EQ(Status(0, 0, 0), kStatusError);
}

TEST_F(FirmwareTest, PlainCommandsAnswerOkAndTrackTheBracket) {
  for (uint8_t command : {uint8_t{1}, uint8_t{11}, uint8_t{12}, uint8_t{14}})
    EXPECT_EQ(Status(command, 0, 0), kStatusOk);
  EXPECT_TRUE(firmware_.InsideConfigBracket());
  EXPECT_EQ(Status(2, 0, 0), kStatusOk);
  EXPECT_FALSE(firmware_.InsideConfigBracket());
  // A write outside the bracket is still carried out; the firmware only counts it.
  EXPECT_EQ(Status(6, 1, 1, std::vector<uint8_t>{3}), kStatusOk);
  EXPECT_EQ(firmware_.UnbracketedWrites(), 1u);
}

TEST_F(FirmwareTest, ReportsOtherThanCommandsAreIgnored) {
  EXPECT_FALSE(firmware_.Handle(std::vector<uint8_t>{}).reply);
  // Apart from its report id this is a valid command frame. The missing reply shows that the id is
  // looked at first, since a bad checksum would have been answered with an error status.
  Frame consumer = BuildRequest(3, 44, 0);
  consumer[kFrameReportId] = 3;
  EXPECT_FALSE(firmware_.Handle(consumer).reply);
}

TEST_F(FirmwareTest, ShortReportIsPaddedLongReportIsCut) {
  Frame full = BuildRequest(1, 0, 0);
  // Padding with zeros does not change the checksum, so eight bytes make a whole request.
  const auto shortReply = firmware_.Handle(std::span<const uint8_t>(full.data(), 8));
  ASSERT_TRUE(shortReply.reply);
  EXPECT_EQ((*shortReply.reply)[kFrameStatus], kStatusOk);
  std::vector<uint8_t> longReport(full.begin(), full.end());
  // The filler is not zero, so the request would fail its checksum if bytes past the frame's end
  // were counted.
  longReport.resize(200, 0xAB);
  const auto longReply = firmware_.Handle(longReport);
  ASSERT_TRUE(longReply.reply);
  EXPECT_EQ((*longReply.reply)[kFrameStatus], kStatusOk);
}

TEST_F(FirmwareTest, BootloaderFrameNeedsNoChecksumAndGetsNoReply) {
  // The checksum stays zero, which an ordinary command with these bytes would not get away with.
  Frame frame{};
  frame[kFrameReportId] = 4;
  frame[kFrameCommand] = 0xEE;
  frame[kFrameLength] = 0xEE;
  const FirmwareOutcome outcome = firmware_.Handle(frame);
  EXPECT_TRUE(outcome.enterBootloader);
  EXPECT_FALSE(outcome.reply);
}

TEST_F(FirmwareTest, DeviceBlockWriteTakesOnlyTheActiveProfile) {
  std::vector<uint8_t> block(Area(SimArea::DeviceBlock).begin(), Area(SimArea::DeviceBlock).end());
  // Three bytes differ from the stored block, but only byte 10, the active profile, may be taken
  // over. Bytes 0 and 11 must keep their stored values.
  block[0] = 0x99;
  block[10] = 2;
  block[11] = 1;
  EXPECT_EQ(Status(4, 44, 0, block), kStatusOk);
  EXPECT_EQ(storage_.ActiveProfile(), 2);
  EXPECT_EQ(Area(SimArea::DeviceBlock)[11], kDefaultMacroUnits);
  EXPECT_NE(Area(SimArea::DeviceBlock)[0], 0x99);
  // Profiles run from 0 to 2, so 3 is refused and the profile set before stays active.
  block[10] = 3;
  EXPECT_EQ(Status(4, 44, 0, block), kStatusOutOfRange);
  EXPECT_EQ(storage_.ActiveProfile(), 2);
}

TEST_F(FirmwareTest, FactoryDeviceBlockAndLightingRecords) {
  const auto block = Area(SimArea::DeviceBlock);
  EXPECT_EQ(block[10], 0);
  // Byte 11 gives the macro capacity in units of 128 bytes; 4096 bytes would be 32 units.
  EXPECT_EQ(block[11] * 128u, storage_.MacroCapacity());
  EXPECT_TRUE(std::find(block.begin() + 12, block.end(), 20) != block.end());
  const std::vector<uint8_t> head{1, 4, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  // One 42-byte record per profile. Profile 2 starts at 84, so its second byte, factory value 4,
  // sits at offset 85.
  for (size_t p = 0; p < 3; ++p) {
    const auto record = Area(SimArea::Params).subspan(42 * p, 42);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), record.begin()));
    EXPECT_TRUE(std::all_of(record.begin() + 8, record.end(), [](uint8_t b) { return b == 0; }));
  }
}

// One area with its read and write commands. The offset counts from the start of the whole area,
// not of a profile: 85 is 2 * 42 + 1, byte 1 of profile 2's lighting record.
struct AreaCase {
  const char* name;
  uint8_t read;
  uint8_t write;
  SimArea area;
  uint16_t offset;
  uint8_t length;
};

// Takes the parameter through WithParamInterface because FirmwareTest already brings in
// testing::Test; TestWithParam would add it a second time.
class AreaWriteRead : public FirmwareTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(AreaWriteRead, WriteLandsAtTheOffsetAndReadsBack) {
  const AreaCase& c = GetParam();
  // Rising values make a shifted or partly copied payload visible.
  const auto payload = Bytes(c.length, 0x40);
  ASSERT_EQ(Status(c.write, c.length, c.offset, payload), kStatusOk);
  // Checked in memory before reading back, because a write and a read with the same wrong offset
  // would agree with each other.
  const auto area = Area(c.area);
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), area.begin() + c.offset));
  const Frame reply = Send(BuildRequest(c.read, c.length, c.offset));
  EXPECT_EQ(reply[kFrameStatus], kStatusOk);
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), reply.begin() + kFramePayload));
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. Two cases end exactly on their area's last byte: 1528 + 8 = 3 * 512, and 4096 -
// 16 + 16.
INSTANTIATE_TEST_SUITE_P(
    Areas, AreaWriteRead,
    ::testing::Values(AreaCase{"params_profile2_brightness", 5, 6, SimArea::Params, 85, 1},
                      AreaCase{"params_word", 5, 6, SimArea::Params, 0, 2},
                      AreaCase{"keymap_first_chunk", 7, 8, SimArea::KeyMaps, 0, 56},
                      AreaCase{"keymap_profile2_last_chunk", 7, 8, SimArea::KeyMaps, 1528, 8},
                      AreaCase{"macro_area", 9, 10, SimArea::MacroArea, 112, 56},
                      AreaCase{"macro_area_end", 9, 10, SimArea::MacroArea, 4096 - 16, 16},
                      // key index 100, profile 2: low byte of 300, high byte of 300 plus 4.
                      AreaCase{"colours_key100_profile2", 16, 17, SimArea::Colours, 0x052C, 54}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(FirmwareTest, OutOfAreaRequestsAreRefusedWithFE) {
  const auto before = storage_;
  const auto payload = Bytes(56, 1);
  EXPECT_EQ(Status(7, 56, 3 * 512), kStatusOutOfRange);  // key map of profile 3
  EXPECT_EQ(Status(8, 56, 3 * 512, payload), kStatusOutOfRange);
  // Eight of the 56 bytes would still fit, yet the write is refused whole instead of being cut.
  EXPECT_EQ(Status(8, 56, 1528, payload), kStatusOutOfRange);  // runs past the end
  EXPECT_EQ(Status(6, 56, 100, payload), kStatusOutOfRange);
  // The area is 126 bytes long, so this read starts just past its end. A read that starts inside
  // is answered even when it runs over.
  EXPECT_EQ(Status(5, 56, 126), kStatusOutOfRange);
  EXPECT_EQ(Status(10, 57, 0, payload), kStatusOutOfRange);  // longer than a payload
  EXPECT_EQ(Status(9, 1, 4096), kStatusOutOfRange);
  EXPECT_EQ(Status(15, 56, 512), kStatusOutOfRange);
  EXPECT_EQ(Status(17, 3, 1536, payload), kStatusOutOfRange);
  EXPECT_EQ(Status(3, 44, 44), kStatusOutOfRange);
  EXPECT_TRUE(storage_ == before);
}

TEST_F(FirmwareTest, ReadInsideTheAreaReturnsWhatIsLeftThenZeros) {
  // The host reads the third lighting record with a 56-byte read at 84 of the 126-byte area.
  std::vector<uint8_t> record(42, 0x33);
  ASSERT_EQ(Status(6, 42, 84, record), kStatusOk);
  const Frame reply = Send(BuildRequest(5, 56, 84));
  EXPECT_EQ(reply[kFrameStatus], kStatusOk);
  EXPECT_TRUE(
      std::all_of(reply.begin() + 8, reply.begin() + 50, [](uint8_t b) { return b == 0x33; }));
  // 84 + 42 reaches the end of the area, so the record fills reply bytes 8 to 49 and the other 14
  // of the 56 requested bytes are zero.
  EXPECT_TRUE(std::all_of(reply.begin() + 50, reply.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(FirmwareTest, DefaultKeyMapIsServedOverTheImageLengthAndNeverWritten) {
  const auto defaults = Area(SimArea::DefaultKeyMap);
  ASSERT_EQ(defaults.size(), 512u);
  const Frame last = Send(BuildRequest(15, 8, 504));
  EXPECT_EQ(last[kFrameStatus], kStatusOk);
  EXPECT_TRUE(std::equal(defaults.begin() + 504, defaults.end(), last.begin() + kFramePayload));
  // In factory state profile 1's map, one image length into the area, equals the default map.
  EXPECT_TRUE(std::equal(defaults.begin(), defaults.end(), Area(SimArea::KeyMaps).begin() + 512));
}

class Firmware126Test : public FirmwareTest {
 protected:
  Firmware126Test() : FirmwareTest(kSimModel126) {}
};

TEST_F(Firmware126Test, KeyMapAreaUsesTheModelStride) {
  // Chunk offsets of a 378-byte image: 0, 56, ..., 336 (last chunk 42 bytes) per profile.
  const auto payload = Bytes(42, 7);
  EXPECT_EQ(Status(8, 42, 2 * 378 + 336, payload), kStatusOk);
  // 2 * 378 + 336 = 1092. With the other model's stride of 512 this offset would fall in another
  // place of the profile.
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), Area(SimArea::KeyMaps).begin() + 1092));
  // 3 * 378 = 1134 is the end of this model's area, though it would be well inside an area of
  // three 512-byte images.
  EXPECT_EQ(Status(7, 56, 3 * 378), kStatusOutOfRange);
  EXPECT_EQ(Status(15, 42, 336), kStatusOk);
  EXPECT_EQ(Status(15, 56, 378), kStatusOutOfRange);
}

}  // namespace
}  // namespace vardex::kbsim
