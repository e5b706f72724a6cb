/*
 * Checks the frames that the command functions build and how they judge the replies, with a fake
 * HID backend in place of a keyboard. The fixture plugs in one fake interface, opens the command
 * channel on it and marks the link present; the backend then records each request and passes it to
 * Respond, which shapes the reply from status_ and dropReplies_. Tests change those fields, or
 * plug another responder in at the same path and open the channel again, then compare result codes
 * and recorded frames.
 */
#include <gtest/gtest.h>

#include <array>

#include "device/command_frame.h"
#include "device/command_protocol.h"
#include "device/result_codes.h"
#include "platform/le_bytes.h"
#include "support/fake_hid_backend.h"

namespace vardex::device {
namespace {

using testing::Bytes;
using testing::FakeHidBackend;
using testing::FakeInterface;

constexpr const char* kPath = "fake:kbd?vid_320f&pid_5000&mi_01&col02";

uint16_t OffsetOf(const Bytes& f) { return platform::ReadLeU16(f, 5); }

class ProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = std::make_shared<FakeHidBackend>();
    FakeInterface iface{kPath,
                        {0x320F, 0x5000, 1},
                        testing::VendorCommandDescriptor(),
                        1,
                        [this](const Bytes& request) { return Respond(request); }};
    backend_->Plug(iface);
    link_ = std::make_unique<DeviceLink>(backend_);
    ASSERT_TRUE(link_->CommandChannel().Open(kPath, true, true));
    link_->present = true;
    link_->SetModel(0x320F, 0x5000);
    link_->readTimeoutMs = 20;
  }

  // Echoes the request with the configured status; read commands get data byte i = offset + i.
  std::optional<Bytes> Respond(const Bytes& request) {
    if (dropReplies_ > 0) {
      --dropReplies_;
      return std::nullopt;
    }
    // Starting from the request echoes its command, length and offset, by which the link tells
    // whether a reply is its own. The checksum copied along is not recomputed for the new status
    // and data.
    Bytes reply = request;
    reply[frame::kStatus] = status_;
    for (size_t i = 0; i < kPayloadSize; ++i) {
      // The cast keeps the low byte: at offset 280, data byte 0 is 280 - 256 = 24.
      reply[frame::kPayload + i] = static_cast<uint8_t>(OffsetOf(request) + i);
    }
    return reply;
  }

  std::vector<Bytes> Written() { return backend_->Written(); }

  std::shared_ptr<FakeHidBackend> backend_;
  std::unique_ptr<DeviceLink> link_;
  uint8_t status_ = 0;
  int dropReplies_ = 0;
};

TEST(CommandFrameTest, ShortRequestIsPaddedBeforeTheChecksum) {
  FrameBytes request = MakeRequest(kCmdWriteParams, 3, 0x0155);
  request[8] = 0xFF;
  request[9] = 0xFF;
  request[10] = 0xFF;
  StoreChecksum(request);
  // 6 + 3 + 0x55 + 0x01 + 3 x 0xFF = 860
  EXPECT_EQ(platform::ReadLeU16(request, 1), 860);
  FrameBytes full{};
  full.fill(0xFF);
  // With all bytes at 0xFF the sum shows how many of them count: 61 of 64, leaving out byte 0 and
  // the checksum's own bytes 1 and 2.
  EXPECT_EQ(FrameChecksum(full), 61 * 255);
}

TEST_F(ProtocolTest, TransactPadsTheRequestAndReturnsTheReply) {
  const std::array<uint8_t, 4> request{4, 0, 0, 3};
  std::array<uint8_t, 64> reply{};
  size_t got = 0;
  ASSERT_EQ(Transact(*link_, request, reply, &got), DeviceResult::Ok);
  EXPECT_EQ(got, 64u);
  ASSERT_EQ(Written().size(), 1u);
  EXPECT_EQ(Written()[0].size(), 64u);
  EXPECT_EQ(Written()[0][3], 3);
  EXPECT_EQ(Written()[0][63], 0);
}

TEST_F(ProtocolTest, NoDeviceSendsNothing) {
  link_->present = false;
  std::array<uint8_t, kDeviceBlockSize> block{};
  EXPECT_EQ(ReadDeviceBlock(*link_, block), DeviceResult::NoDevice);
  EXPECT_EQ(SendOnly(*link_, block), DeviceResult::NoDevice);
  EXPECT_TRUE(Written().empty());
}

// A command is sent at most four times: after three drops the fourth send is answered, while four
// drops use up the attempts and give NoDevice without a fifth frame.
TEST_F(ProtocolTest, MissingRepliesAreRetriedFourTimes) {
  dropReplies_ = 3;
  std::array<uint8_t, kDeviceBlockSize> block{};
  EXPECT_EQ(ReadDeviceBlock(*link_, block), DeviceResult::Ok);
  EXPECT_EQ(Written().size(), 4u);

  backend_->ClearWritten();
  dropReplies_ = 4;
  EXPECT_EQ(ReadDeviceBlock(*link_, block), DeviceResult::NoDevice);
  EXPECT_EQ(Written().size(), 4u);
}

// A keyboard whose replies echo the command byte but not the length and offset keeps working:
// its reply to the device-block read shows that, and from then on the command byte decides. One
// that does not even echo the command byte gets no reply taken: a failure, never wrong data.
TEST_F(ProtocolTest, KeyboardThatEchoesOnlyTheCommandKeepsWorking) {
  for (const size_t firstZeroed : {size_t{frame::kLength}, size_t{frame::kChecksumLow}}) {
    backend_->Plug(FakeInterface{kPath,
                                 {0x320F, 0x5000, 1},
                                 testing::VendorCommandDescriptor(),
                                 1,
                                 [this, firstZeroed](const Bytes& request) {
                                   auto reply = Respond(request);
                                   // Zeroing from the length clears bytes 4 to 6 and leaves the
                                   // command in byte 3; zeroing from the checksum clears bytes 1
                                   // to 6, the command included. The status in byte 7 and the data
                                   // after it stay.
                                   std::fill(reply->begin() + firstZeroed, reply->begin() + 7, 0);
                                   return reply;
                                 }});
    ASSERT_TRUE(link_->CommandChannel().Open(kPath, true, true));
    const bool echoesCommand = firstZeroed == frame::kLength;
    std::array<uint8_t, kDeviceBlockSize> block{};
    EXPECT_EQ(ReadDeviceBlock(*link_, block),
              echoesCommand ? DeviceResult::Ok : DeviceResult::NoDevice);
    std::vector<uint8_t> image(512);
    EXPECT_EQ(ReadKeyMap(*link_, image, 1),
              echoesCommand ? DeviceResult::Ok : DeviceResult::NoDevice);
    if (echoesCommand) EXPECT_EQ(image[57], 57);  // from offset 512 + 57, not 512 + 1
    backend_->Unplug(kPath);
  }
}

TEST_F(ProtocolTest, FailedWriteIsNotRetried) {
  // The link still counts as present, so the command gets as far as the write. That failure has
  // its own result, apart from the NoDevice that lost replies lead to.
  backend_->Unplug(kPath);
  EXPECT_EQ(BeginConfig(*link_), DeviceResult::WriteFailed);
}

TEST_F(ProtocolTest, ReplyStatusMapsToResult) {
  struct Case {
    uint8_t status;
    DeviceResult result;
  };
  for (const Case c : {Case{0x00, DeviceResult::Ok}, Case{0x01, DeviceResult::Ok},
                       Case{0xFF, DeviceResult::StatusFF}, Case{0xFE, DeviceResult::StatusFE}}) {
    status_ = c.status;
    std::array<uint8_t, kDeviceBlockSize> block{};
    // The filler tells an untouched block from a copied one: byte 1 becomes 1 (offset 0 plus 1) on
    // success and stays 0xAA on an error.
    block.fill(0xAA);
    EXPECT_EQ(ReadDeviceBlock(*link_, block), c.result) << int(c.status);
    // An error reply's data are never copied.
    EXPECT_EQ(block[1], c.result == DeviceResult::Ok ? 1 : 0xAA) << int(c.status);
  }
}

TEST_F(ProtocolTest, KeyMapProfileOutOfRangeSendsNothing) {
  std::vector<uint8_t> image(512);
  // Key map profiles run from 0 to 2, so 3 is the first one refused, before any frame goes out.
  EXPECT_EQ(ReadKeyMap(*link_, image, 3), DeviceResult::ProfileOutOfRange);
  EXPECT_EQ(WriteKeyMap(*link_, image, 7), DeviceResult::ProfileOutOfRange);
  EXPECT_TRUE(Written().empty());
}

TEST_F(ProtocolTest, ChunkedTransfersSplitInto56ByteFrames) {
  struct Case {
    int model;  // 126 or 128
    uint32_t profile;
    std::vector<uint8_t> lengths;
    uint16_t firstOffset;
  };
  // The lengths add up to the model's whole image: 6 x 56 + 42 = 378 = 126 x 3 bytes, and 9 x 56 +
  // 8 = 512. Profile 2 starts at 2 x 512 = 1024.
  const Case cases[] = {
      {126, 0, {56, 56, 56, 56, 56, 56, 42}, 0},
      {128, 2, {56, 56, 56, 56, 56, 56, 56, 56, 56, 8}, 1024},
  };
  for (const Case& c : cases) {
    backend_->ClearWritten();
    link_->SetModel(c.model == 126 ? 0x0C45 : 0x320F, c.model == 126 ? 0x5004 : 0x5000);
    std::vector<uint8_t> image(512);
    ASSERT_EQ(ReadKeyMap(*link_, image, c.profile), DeviceResult::Ok);
    const auto frames = Written();
    ASSERT_EQ(frames.size(), c.lengths.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(frames[i][4], c.lengths[i]);
      EXPECT_EQ(OffsetOf(frames[i]), c.firstOffset + 56 * i);
    }
    // Each chunk's reply data land at its offset in the image.
    EXPECT_EQ(image[57], static_cast<uint8_t>(c.firstOffset + 57));
  }
}

TEST_F(ProtocolTest, ChunkedWriteKeepsThePreviousChunkAfterAShortLastChunk) {
  std::vector<uint8_t> area(112 + 4);
  for (size_t i = 0; i < area.size(); ++i) area[i] = static_cast<uint8_t>(i);
  ASSERT_EQ(WriteMacroArea(*link_, std::span(area).first(112)), DeviceResult::Ok);
  EXPECT_EQ(Written().size(), 2u);

  backend_->ClearWritten();
  ASSERT_EQ(WriteMacroArea(*link_, area), DeviceResult::Ok);
  const auto frames = Written();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[2][4], 4);
  EXPECT_EQ(frames[2][8], 112);
  // The four new bytes fill frame bytes 8 to 11, so byte 12 still holds area[56 + 4]. The checksum
  // is taken over the whole frame, such leftovers included.
  EXPECT_EQ(frames[2][12], 60);  // byte 4 of the previous chunk
  EXPECT_EQ(FrameChecksum(std::span<const uint8_t, 64>(frames[2].data(), 64)),
            platform::ReadLeU16(frames[2], 1));

  backend_->ClearWritten();
  EXPECT_EQ(WriteMacroArea(*link_, {}), DeviceResult::Ok);
  EXPECT_TRUE(Written().empty());
}

TEST_F(ProtocolTest, ChunkedTransferStopsAtTheFirstFailingChunk) {
  std::vector<uint8_t> image(512);
  dropReplies_ = 0;
  status_ = 0;
  // Fail the third chunk with 0xFE.
  int count = 0;
  backend_->Plug(FakeInterface{
      kPath, {0x320F, 0x5000, 1}, testing::VendorCommandDescriptor(), 1, [&](const Bytes& request) {
        Bytes reply = request;
        // Byte 7 is the status. This model's image takes ten chunks, so three written frames show
        // that the transfer ended at the error.
        reply[7] = (++count == 3) ? 0xFE : 0;
        return std::optional<Bytes>(reply);
      }});
  ASSERT_TRUE(link_->CommandChannel().Open(kPath, true, true));
  backend_->ClearWritten();
  EXPECT_EQ(WriteKeyMap(*link_, image, 0), DeviceResult::StatusFE);
  EXPECT_EQ(Written().size(), 3u);
}

TEST_F(ProtocolTest, KeyColourOffsetsAreFormedBytewise) {
  const std::array<uint8_t, 3> colour{1, 2, 3};
  link_->currentProfileIndex = 2;
  ASSERT_EQ(WriteKeyColours(*link_, colour, 100), DeviceResult::Ok);
  std::array<uint8_t, kParamsReplySize> data{};
  ASSERT_EQ(ReadKeyColours(*link_, data, 3, 5, 1), DeviceResult::Ok);
  const auto frames = Written();
  // The write takes its profile from the link: 100 x 3 + 2 x 512 = 1324, or 0x052C, where the 300
  // already spills into the high byte. The read gets index 5 and profile 1 as arguments: 5 x 3 +
  // 512 = 527.
  EXPECT_EQ(OffsetOf(frames[0]), 300 + 1024);
  EXPECT_EQ(frames[0][4], 3);
  EXPECT_EQ(frames[0][3], kCmdWriteKeyColours);
  EXPECT_EQ(OffsetOf(frames[1]), 15 + 512);
}

TEST_F(ProtocolTest, BootloaderFrameHasNoChecksumAndReadsNoReply) {
  ASSERT_EQ(EnterBootloader(*link_), DeviceResult::Ok);
  const auto frames = Written();
  ASSERT_EQ(frames.size(), 1u);
  Bytes expected(64, 0);
  expected[0] = 4;
  expected[3] = 0xEE;
  expected[4] = 0xEE;
  // Comparing the whole frame also holds bytes 1 and 2 to zero, where a checksummed frame would
  // carry 0xEE + 0xEE = 476.
  EXPECT_EQ(frames[0], expected);
}

TEST_F(ProtocolTest, ParamsReadCopiesAllReplyBytesWhateverTheLength) {
  std::array<uint8_t, kParamsReplySize> data{};
  // The 42 shows up in the request's length byte, yet data byte 55 of the reply is copied too, so
  // the buffer needs kParamsReplySize bytes even for a shorter read.
  ASSERT_EQ(ReadParams(*link_, data, 42, 84), DeviceResult::Ok);
  EXPECT_EQ(data[55], static_cast<uint8_t>(84 + 55));
  EXPECT_EQ(Written()[0][4], 42);
  const std::array<uint8_t, 1> brightness{3};
  ASSERT_EQ(WriteParams(*link_, brightness, 85), DeviceResult::Ok);
  EXPECT_EQ(Written()[1][4], 1);
  EXPECT_EQ(OffsetOf(Written()[1]), 85);
  EXPECT_EQ(Written()[1][8], 3);
}

}  // namespace
}  // namespace vardex::device
