// The per-key colour image, its index mapping and its two writes.
#include <gtest/gtest.h>

#include <set>

#include "device/command_protocol.h"
#include "device/result_codes.h"
#include "devicemodel/key_colour_image.h"
#include "scripted_keyboard.h"

namespace vardex::devicemodel {
namespace {

using testing::FrameHead;
using testing::ScriptedKeyboard;

TEST(ColourIndexTest, ViewPositionsMapToDistinctLightsApartFromFnAndGKeys) {
  std::set<int> seen;
  for (int position = 0; position < kViewKeyCount; ++position) {
    const auto index = ColourIndexOfViewPosition(position);
    ASSERT_TRUE(index.has_value());
    // The highest index is 169, whose colour takes bytes 507 to 509 of a 512-byte profile. Index
    // 170 would need bytes 510 to 512 and run over the end.
    EXPECT_LE(*index, kMaxColourIndex);
    seen.insert(*index);
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kViewKeyCount));
  EXPECT_FALSE(seen.contains(kFnColourIndex));
  EXPECT_FALSE(seen.contains(kGKeyColourIndex));
  EXPECT_EQ(ColourIndexOfViewPosition(0), 64);
  EXPECT_EQ(ColourIndexOfViewPosition(37), 0);  // Esc
  EXPECT_EQ(ColourIndexOfViewPosition(104), 85);
  EXPECT_EQ(ColourIndexOfViewPosition(105), std::nullopt);
  EXPECT_EQ(ColourIndexOfViewPosition(-1), std::nullopt);
}

TEST(ColourIndexTest, FnAndEveryGKeyButton) {
  EXPECT_EQ(ColourIndexOfButtonControl(1174), kFnColourIndex);
  for (int control : {1000, 1004, 1140, 1143}) {
    EXPECT_EQ(ColourIndexOfButtonControl(control), kGKeyColourIndex) << control;
  }
  for (int control : {999, 1005, 1139, 1144, 1173}) {
    EXPECT_EQ(ColourIndexOfButtonControl(control), std::nullopt) << control;
  }
}

TEST(KeyColourImageTest, ColoursLiveAtThreeTimesTheIndexOfTheirProfile) {
  KeyColourImage image;
  EXPECT_TRUE(image.SetColour(1, 2, Rgb{1, 2, 3}));
  const auto bytes = image.ProfileBytes(1);
  EXPECT_EQ(bytes[6], 1);
  EXPECT_EQ(bytes[7], 2);
  EXPECT_EQ(bytes[8], 3);
  EXPECT_EQ(image.Colour(1, 2), (Rgb{1, 2, 3}));
  // Each profile has its own bytes: setting profile 1 leaves profile 0 at the default colour.
  EXPECT_EQ(image.Colour(0, 2), (Rgb{}));
  EXPECT_TRUE(image.SetColour(2, kMaxColourIndex, Rgb{9, 9, 9}));
  EXPECT_EQ(image.ProfileBytes(2)[511], 0);  // the last triple ends at byte 509
  EXPECT_FALSE(image.SetColour(2, kMaxColourIndex + 1, Rgb{}));
  // Profiles run from 0 to 2. For an index or profile outside its range SetColour returns false,
  // and Colour gives an empty optional for a bad index.
  EXPECT_FALSE(image.SetColour(3, 0, Rgb{}));
  EXPECT_FALSE(image.SetColour(-1, 0, Rgb{}));
  EXPECT_EQ(image.Colour(0, -1), std::nullopt);
}

TEST(KeyColourImageTest, PlatformColourValueIsRedInTheLowByte) {
  // Red takes bits 0 to 7, green 8 to 15 and blue 16 to 23, so the hex digits read in the order
  // blue, green, red.
  EXPECT_EQ(ToColourValue(Rgb{0x11, 0x22, 0x33}), 0x332211u);
  EXPECT_EQ(FromColourValue(0x00332211u), (Rgb{0x11, 0x22, 0x33}));
}

TEST(KeyColourWriteTest, OneKeyIsOneThreeByteFrameAtItsIndexInTheCurrentProfile) {
  ScriptedKeyboard kb;
  // The write takes its profile from the link, so the colour must be set in that same profile. Esc
  // has index 0, which puts the frame at 1 x 512 + 3 x 0 = 512.
  kb.Link().currentProfileIndex = 1;
  KeyColourImage image;
  const int esc = *ColourIndexOfViewPosition(37);
  image.SetColour(1, esc, Rgb{0xFF, 0, 0});
  EXPECT_EQ(WriteKeyColour(kb.Link(), image, esc), device::DeviceResult::Ok);
  ASSERT_EQ(kb.Heads(), (std::vector<FrameHead>{{device::kCmdBeginConfig, 0, 0},
                                                {device::kCmdWriteKeyColours, 3, 512},
                                                {device::kCmdEndConfig, 0, 0}}));
  const auto payload = testing::PayloadOf(kb.Written()[1], 3);
  EXPECT_EQ(std::vector<uint8_t>(payload.begin(), payload.end()),
            (std::vector<uint8_t>{0xFF, 0, 0}));
}

TEST(KeyColourWriteTest, IndexOutsideTheProfileIsRefusedWithoutTraffic) {
  ScriptedKeyboard kb;
  KeyColourImage image;
  // The index is checked before the begin frame, so a refusal leaves no configuration open; it is
  // reported as WriteFailed although nothing was written.
  EXPECT_EQ(WriteKeyColour(kb.Link(), image, kMaxColourIndex + 1),
            device::DeviceResult::WriteFailed);
  EXPECT_EQ(WriteKeyColour(kb.Link(), image, -1), device::DeviceResult::WriteFailed);
  EXPECT_TRUE(kb.Written().empty());
}

class WholeProfileWrite : public ::testing::TestWithParam<uint16_t> {};

TEST_P(WholeProfileWrite, SendsEightFramesOf54BytesCoveringBytes0To431) {
  // The test parameter is the product id, and the vendor id that belongs to it is chosen here.
  ScriptedKeyboard kb(GetParam() == 0x5004 ? 0x0C45 : 0x320F, GetParam());
  kb.Link().currentProfileIndex = 2;
  KeyColourImage image;
  for (int k = 0; k <= kMaxColourIndex; ++k) {
    // Red equal to the index marks each light, and the largest index, 169, still fits in a byte.
    image.SetColour(2, k, Rgb{static_cast<uint8_t>(k), 0, 0});
  }
  EXPECT_EQ(WriteKeyColourProfile(kb.Link(), image), device::DeviceResult::Ok);
  const auto frames = kb.Written();
  ASSERT_EQ(frames.size(), 10u);
  EXPECT_EQ(testing::HeadOf(frames.front()).command, device::kCmdBeginConfig);
  EXPECT_EQ(testing::HeadOf(frames.back()).command, device::kCmdEndConfig);
  for (int j = 0; j < 8; ++j) {
    const auto& f = frames[static_cast<size_t>(j) + 1];
    // Frame 0 of the colours follows the begin frame, hence the + 1 above. The last one starts at
    // 54 x 7 = 378 within the profile and ends at byte 431.
    EXPECT_EQ(testing::HeadOf(f),
              (FrameHead{device::kCmdWriteKeyColours, 54, static_cast<uint16_t>(1024 + 54 * j)}));
    // 54 bytes hold 18 whole lights, so no colour is split between frames; frame 7 starts with
    // light 126.
    EXPECT_EQ(f[device::frame::kPayload], 18 * j);  // red of the first light of the frame
  }
}

INSTANTIATE_TEST_SUITE_P(BothModels, WholeProfileWrite, ::testing::Values(0x5004, 0x5000));

TEST(KeyColourWriteTest, WholeProfileStopsAtTheFirstFailingFrame) {
  ScriptedKeyboard kb;
  int colourFrames = 0;
  kb.Respond([&colourFrames](const testing::Frame& f) {
    const bool colour = f[device::frame::kCommand] == device::kCmdWriteKeyColours;
    // Counting colour frames alone puts the 0xFF on the third of them, while the begin and end
    // frames are answered with 0.
    if (colour) ++colourFrames;
    return std::optional(testing::ReplyWith(colour && colourFrames == 3 ? 0xFF : 0));
  });
  KeyColourImage image;
  EXPECT_EQ(WriteKeyColourProfile(kb.Link(), image), device::DeviceResult::StatusFF);
  EXPECT_EQ(colourFrames, 3);
  // The end frame still goes out after the failure, and its good status does not replace the
  // StatusFF that is returned.
  EXPECT_EQ(testing::HeadOf(kb.Written().back()).command, device::kCmdEndConfig);
}

}  // namespace
}  // namespace vardex::devicemodel
