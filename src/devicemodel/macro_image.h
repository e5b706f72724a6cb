// The keyboard's macro area: every macro of the library in one image, written with
// WriteMacroArea at each Apply and read back with ReadMacroArea for profile exports. Key map
// entries 05 01 n play macro n of this image.
//
// Image (little-endian):
//   0   u16      magic 0x55AA
//   2   u16      image length in bytes
//   4   u16      macro count N
//   6   u16      names included (1) or left out (0)
//   8   8 bytes  reserved, 0
//   16  N x u16  offset of each macro's block from the start of the image
//   ..  blocks, in library order, each directly after the previous
// Block: u16 event count E, u8 cycles, u8 name length L (0 without names), E x 4-byte events
// (macro_event.h), L UTF-16 units of name without terminator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "device/device_link.h"
#include "device/result_codes.h"
#include "hostmodel/macro_record.h"
#include "keys/language_texts.h"

namespace vardex::devicemodel {

inline constexpr uint16_t kMacroImageMagic = 0x55AA;
inline constexpr size_t kMacroImageHeaderSize = 16;
inline constexpr size_t kMacroImageMagicOffset = 0;
inline constexpr size_t kMacroImageLengthOffset = 2;
inline constexpr size_t kMacroImageCountOffset = 4;
inline constexpr size_t kMacroImageNamesOffset = 6;
inline constexpr size_t kMacroBlockHeaderSize = 4;
inline constexpr size_t kMacroBlockCountOffset = 0;
inline constexpr size_t kMacroBlockCyclesOffset = 2;
inline constexpr size_t kMacroBlockNameLengthOffset = 3;
// The image length and the block offsets are 16-bit: no image is ever longer.
inline constexpr size_t kMacroImageMaxLength = 0xFFFF;

inline constexpr std::string_view kMacroTooLongText = "EXTRA_MACRO_TOO_LONG";
inline constexpr std::string_view kProfileSpaceTightText = "EXTRA_PROFILE_SPACE_TIGHT";
inline constexpr std::string_view kNewMacroPrefixText = "MACRO_NEW_PREFIX";

// S0 = 16 + 2N + sum(4 E_i + 4) and S1 = S0 + sum(2 L_i), with E_i the step count and L_i the
// name length of macro i as the image stores them (at most 4000 steps, 249 name characters).
struct MacroImageSizes {
  size_t withoutNames = 0;
  size_t withNames = 0;
};
MacroImageSizes ComputeMacroImageSizes(std::span<const hostmodel::MacroRecord> macros);

struct MacroImage {
  std::vector<uint8_t> bytes;
  bool namesIncluded = true;
};

// Builds the image against the keyboard's macro memory (capacity bytes): with names when S1 fits,
// else without (the caller then shows kProfileSpaceTightText after its write). nullopt when even
// S0 does not fit in capacity or in the format's 16-bit length: the refusal kMacroTooLongText,
// after which nothing at all may be written.
std::optional<MacroImage> BuildMacroImage(std::span<const hostmodel::MacroRecord> macros,
                                          uint32_t capacity);

enum class MacroImageError {
  kNone,
  kTooShort,  // shorter than the header
  kBadMagic,
  kLengthPastEnd,     // the stated image length exceeds the bytes at hand, or is below 16
  kTooManyMacros,     // more than a library holds, or an offset table past the image
  kBlockOutOfBounds,  // a block offset outside the image or inside the header/offset table
  kTooManyEvents,     // an event count above 4000, or events running past the image
  kNamePastEnd,       // a name longer than 249 characters or running past the image
};

struct MacroImageParse {
  std::vector<hostmodel::MacroRecord> macros;
  MacroImageError error = MacroImageError::kNone;
  bool Ok() const { return error == MacroImageError::kNone; }
};

// Parses an image read from the keyboard. Nothing in it is trusted: every count and offset is
// checked against the stated length, and the stated length against the bytes given; the first
// violation fails the whole parse (no macros). Macro i gets id i + 1 and, when the image holds
// no name for it, the "MACRO_NEW_PREFIX" text followed by i + 1.
MacroImageParse ParseMacroImage(std::span<const uint8_t> image, const keys::LanguageTexts& texts);

// Reads the macro area: its 16-byte header, and when that starts with the magic, the whole image
// of the stated length. bytes stays empty when the keyboard holds no image (no magic).
struct MacroAreaRead {
  device::DeviceResult result = device::DeviceResult::NoDevice;  // the failing read, else Ok
  std::vector<uint8_t> bytes;
};
MacroAreaRead ReadMacroImage(device::DeviceLink& link);

}  // namespace vardex::devicemodel
