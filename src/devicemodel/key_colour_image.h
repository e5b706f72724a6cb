// Per-key colours of the user colour effect: for each on-board profile 512 bytes holding one
// red-green-blue triple per key light (light k at bytes 3k..3k+2), profile p at 512 x p. The
// keyboard's colour area has the same layout. Key buttons of the keyboard view reach their light
// through a colour index.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "device/device_link.h"
#include "device/result_codes.h"
#include "devicemodel/rgb.h"

namespace vardex::devicemodel {

inline constexpr size_t kKeyColourProfileSize = 512;
inline constexpr size_t kKeyColourImageSize = kKeyColourProfileSize * device::kMaxProfiles;
// Highest colour index whose triple lies inside one profile's 512 bytes.
inline constexpr int kMaxColourIndex = static_cast<int>(kKeyColourProfileSize / 3) - 1;
inline constexpr int kViewKeyCount = 105;
inline constexpr int kFnColourIndex = 110;
inline constexpr int kGKeyColourIndex = 125;
// The whole-profile write sends 54 bytes (18 lights) per frame.
inline constexpr int kLightsPerColourFrame = 18;

class KeyColourImage {
 public:
  // nullopt for a profile outside 0..2 or an index outside 0..kMaxColourIndex.
  std::optional<Rgb> Colour(int profile, int colourIndex) const;
  bool SetColour(int profile, int colourIndex, Rgb colour);
  // The 512 bytes of profile (0..2).
  std::span<const uint8_t, kKeyColourProfileSize> ProfileBytes(int profile) const;
  std::span<uint8_t, kKeyColourProfileSize> ProfileBytes(int profile);

 private:
  std::array<uint8_t, kKeyColourImageSize> bytes_{};
};

// Colour index of the key at a position (0..104) of the keyboard view's key table.
std::optional<int> ColourIndexOfViewPosition(int position);
// Control ids of the keyboard view's buttons that carry a light of their own.
inline constexpr int kFnButtonControl = 1174;
inline constexpr int kGKeyBankAFirstControl = 1000;  // G-keys of bank A: 1000..1004
inline constexpr int kGKeyBankALastControl = 1004;
inline constexpr int kGKeyBankBFirstControl = 1140;  // G-keys of bank B: 1140..1143
inline constexpr int kGKeyBankBLastControl = 1143;

// Colour index of the Fn button and of the G-key buttons (all sharing one light); nullopt for any
// other control.
std::optional<int> ColourIndexOfButtonControl(int controlId);

// Writes the whole image of the link's current profile index: one BeginConfig, then
// floor(key count / 18) + 1 WriteKeyColours of 54 bytes each (first key index 18 j), EndConfig.
// Stops at the first failing frame (EndConfig is still sent) and returns its result.
device::DeviceResult WriteKeyColourProfile(device::DeviceLink& link, const KeyColourImage& image);

// Writes one light of the current profile index: its 3 bytes of the image, with colourIndex as
// the first key index, in its own bracket. An index outside 0..kMaxColourIndex is refused
// without traffic (DeviceResult::WriteFailed).
device::DeviceResult WriteKeyColour(device::DeviceLink& link, const KeyColourImage& image,
                                    int colourIndex);

}  // namespace vardex::devicemodel
