/*
 * Holds the colour triples of the three profiles and sends them to the keyboard. Keyboard view
 * positions and buttons are first turned into a colour index, which locates a triple in the image
 * and also serves as the light number in the write command. Both write functions take the profile
 * from the link, check it before any traffic and bracket their frames with BeginConfig and
 * EndConfig.
 */
#include "devicemodel/key_colour_image.h"

#include "device/command_protocol.h"
#include "device/result_codes.h"

namespace vardex::devicemodel {

namespace {

// Position in the keyboard view's key table -> colour index.
constexpr std::array<uint8_t, kViewKeyCount> kViewColourIndex{
    64,  90, 88, 66,  45,  67,  68,  69, 50,  70,  71,  72,  92,  91,  51,   //
    52,  43, 46, 65,  47,  49,  89,  44, 87,  48,  86,  22,  23,  24,  25,   //
    26,  27, 28, 29,  30,  31,  76,  0,  34,  42,  108, 32,  33,  53,  54,   //
    55,  73, 74, 21,  93,  94,  95,  1,  2,   3,   4,   5,   6,   7,   8,    //
    9,   10, 11, 12,  14,  16,  35,  56, 36,  57,  37,  58,  99,  120, 119,  //
    121, 15, 63, 111, 105, 113, 84,  97, 107, 109, 106, 116, 101, 102, 103,  //
    80,  81, 82, 59,  60,  61,  123, 38, 104, 124, 39,  40,  41,  62,  85};

bool IsValidProfile(int profile) { return profile >= 0 && profile < device::kMaxProfiles; }
// The limit is 512 / 3 - 1 = 169, whose triple fills bytes 507 to 509; bytes 510 and 511 belong to
// no light.
bool IsValidColourIndex(int index) { return index >= 0 && index <= kMaxColourIndex; }

}  // namespace

std::optional<Rgb> KeyColourImage::Colour(int profile, int colourIndex) const {
  if (!IsValidProfile(profile) || !IsValidColourIndex(colourIndex)) return std::nullopt;
  return ReadRgb(ProfileBytes(profile), static_cast<size_t>(colourIndex) * 3);
}

bool KeyColourImage::SetColour(int profile, int colourIndex, Rgb colour) {
  if (!IsValidProfile(profile) || !IsValidColourIndex(colourIndex)) return false;
  return WriteRgb(ProfileBytes(profile), static_cast<size_t>(colourIndex) * 3, colour);
}

// The caller must have checked profile, since a span reaching past the image is undefined
// behaviour. Profile 2 starts at byte 1024 and ends with the image.
std::span<const uint8_t, kKeyColourProfileSize> KeyColourImage::ProfileBytes(int profile) const {
  return std::span<const uint8_t>(bytes_)
      .subspan(kKeyColourProfileSize * static_cast<size_t>(profile))
      .first<kKeyColourProfileSize>();
}

std::span<uint8_t, kKeyColourProfileSize> KeyColourImage::ProfileBytes(int profile) {
  return std::span<uint8_t>(bytes_)
      .subspan(kKeyColourProfileSize * static_cast<size_t>(profile))
      .first<kKeyColourProfileSize>();
}

std::optional<int> ColourIndexOfViewPosition(int position) {
  if (position < 0 || position >= kViewKeyCount) return std::nullopt;
  // Position 0 gives index 64, whose triple is at bytes 192 to 194 of a profile.
  return kViewColourIndex[static_cast<size_t>(position)];
}

std::optional<int> ColourIndexOfButtonControl(int controlId) {
  if (controlId == kFnButtonControl) return kFnColourIndex;
  if ((controlId >= kGKeyBankAFirstControl && controlId <= kGKeyBankALastControl) ||
      (controlId >= kGKeyBankBFirstControl && controlId <= kGKeyBankBLastControl)) {
    return kGKeyColourIndex;
  }
  return std::nullopt;
}

device::DeviceResult WriteKeyColourProfile(device::DeviceLink& link, const KeyColourImage& image) {
  // Loaded once, so every frame comes from the same profile even if the index changes meanwhile.
  const int profile = link.currentProfileIndex.load();
  if (!IsValidProfile(profile)) return device::DeviceResult::ProfileOutOfRange;
  const auto bytes = image.ProfileBytes(profile);
  constexpr size_t kFrameBytes = kLightsPerColourFrame * 3;
  // With 126 keys this gives 126 / 18 + 1 = 8 frames, the last starting at light 126 and byte 378.
  const int frames = link.keyCount.load() / kLightsPerColourFrame + 1;
  device::BeginConfig(link);
  device::DeviceResult result = device::DeviceResult::Ok;
  for (int j = 0; j < frames && result == device::DeviceResult::Ok; ++j) {
    const size_t offset = kFrameBytes * static_cast<size_t>(j);
    // A frame is sent whole or not at all: frame 8 ends at byte 486, while frame 9 would end at
    // 540, past the profile's 512 bytes.
    if (offset + kFrameBytes > bytes.size()) break;
    result = device::WriteKeyColours(link, bytes.subspan(offset, kFrameBytes),
                                     static_cast<uint16_t>(kLightsPerColourFrame * j));
  }
  device::EndConfig(link);
  return result;
}

device::DeviceResult WriteKeyColour(device::DeviceLink& link, const KeyColourImage& image,
                                    int colourIndex) {
  const int profile = link.currentProfileIndex.load();
  if (!IsValidProfile(profile)) return device::DeviceResult::ProfileOutOfRange;
  if (!IsValidColourIndex(colourIndex)) return device::DeviceResult::WriteFailed;
  const auto light = image.ProfileBytes(profile).subspan(static_cast<size_t>(colourIndex) * 3, 3);
  device::BeginConfig(link);
  const device::DeviceResult result =
      device::WriteKeyColours(link, light, static_cast<uint16_t>(colourIndex));
  device::EndConfig(link);
  return result;
}

}  // namespace vardex::devicemodel
