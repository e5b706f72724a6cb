/*
 * Sizes, builds and fetches the keyboard's macro image. Building computes the size with and
 * without names, picks the variant that fits, allocates exactly that many bytes and fills them in
 * one forward pass. Sizing and writing share StoredStepCount and StoredName, so the computed size
 * matches the bytes written; a change to one side alone would break that. Reading returns the raw
 * bytes and leaves the blocks unexamined.
 */
#include "devicemodel/macro_image.h"

#include <algorithm>

#include "device/command_protocol.h"
#include "device/result_codes.h"
#include "devicemodel/macro_event.h"
#include "platform/le_bytes.h"

namespace vardex::devicemodel {

using platform::ReadLeU16;
using platform::WriteLeU16;
using platform::WriteU8;

namespace {

using hostmodel::MacroRecord;

// Steps beyond the limit are left out of both the size and the block.
size_t StoredStepCount(const MacroRecord& m) {
  return std::min(m.steps.size(), hostmodel::kMacroMaxSteps);
}

// The name as a stored record holds it: up to its first zero, at most 249 characters.
std::u16string_view StoredName(const MacroRecord& m) {
  std::u16string_view name = m.name;
  // Without a zero, find gives the largest size_t, and the minimum turns that into the 249 limit.
  // The limit also lets the length fit its one-byte field. The view refers to m.name, so the
  // record must outlive it.
  name = name.substr(0, std::min(name.find(u'\0'), hostmodel::kMacroNameMaxChars));
  return name;
}

size_t BlockSize(const MacroRecord& m, bool withName) {
  // Three steps and a stored name of 3 characters take 4 + 12 + 6 = 22 bytes.
  return kMacroBlockHeaderSize + kMacroEventSize * StoredStepCount(m) +
         (withName ? 2 * StoredName(m).size() : 0);
}

void WriteHeader(std::span<uint8_t> image, size_t count, bool names) {
  WriteLeU16(image, kMacroImageMagicOffset, kMacroImageMagic);
  // The cast loses nothing, since BuildMacroImage keeps the image within 0xFFFF bytes.
  WriteLeU16(image, kMacroImageLengthOffset, static_cast<uint16_t>(image.size()));
  WriteLeU16(image, kMacroImageCountOffset, static_cast<uint16_t>(count));
  WriteLeU16(image, kMacroImageNamesOffset, names ? 1 : 0);
}

// Writes macro m's block at offset; returns the offset after it.
size_t WriteBlock(std::span<uint8_t> image, size_t offset, const MacroRecord& m, bool names) {
  const size_t steps = StoredStepCount(m);
  const std::u16string_view name = names ? StoredName(m) : std::u16string_view{};
  WriteLeU16(image, offset + kMacroBlockCountOffset, static_cast<uint16_t>(steps));
  WriteU8(image, offset + kMacroBlockCyclesOffset, m.cycles);
  WriteU8(image, offset + kMacroBlockNameLengthOffset, static_cast<uint8_t>(name.size()));
  offset += kMacroBlockHeaderSize;
  for (size_t s = 0; s < steps; ++s, offset += kMacroEventSize) {
    const MacroEvent event = EncodeMacroEvent(m.steps[s]);
    // This copy has no bounds check of its own and relies on the buffer having been sized for
    // these same macros.
    std::copy(event.begin(), event.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  for (char16_t unit : name) {
    WriteLeU16(image, offset, static_cast<uint16_t>(unit));
    offset += 2;
  }
  return offset;
}

}  // namespace

MacroImageSizes ComputeMacroImageSizes(std::span<const MacroRecord> macros) {
  MacroImageSizes sizes;
  sizes.withoutNames = kMacroImageHeaderSize + 2 * macros.size();
  sizes.withNames = sizes.withoutNames;
  for (const auto& m : macros) {
    sizes.withoutNames += BlockSize(m, false);
    sizes.withNames += BlockSize(m, true);
  }
  return sizes;
}

std::optional<MacroImage> BuildMacroImage(std::span<const MacroRecord> macros, uint32_t capacity) {
  const MacroImageSizes sizes = ComputeMacroImageSizes(macros);
  const size_t room = std::min<size_t>(capacity, kMacroImageMaxLength);
  if (sizes.withoutNames > room) return std::nullopt;
  MacroImage image;
  image.namesIncluded = sizes.withNames <= room;
  // The zero fill also supplies the reserved header bytes 8 to 15, which WriteHeader does not
  // touch.
  image.bytes.assign(image.namesIncluded ? sizes.withNames : sizes.withoutNames, 0);
  const std::span<uint8_t> bytes(image.bytes);
  WriteHeader(bytes, macros.size(), image.namesIncluded);
  size_t offset = kMacroImageHeaderSize + 2 * macros.size();
  for (size_t i = 0; i < macros.size(); ++i) {
    // With two macros the first block starts at 16 + 4 = 20. If it takes 22 bytes, the second
    // table entry, at byte 18, holds 42.
    WriteLeU16(bytes, kMacroImageHeaderSize + 2 * i, static_cast<uint16_t>(offset));
    offset = WriteBlock(bytes, offset, macros[i], image.namesIncluded);
  }
  return image;
}

MacroAreaRead ReadMacroImage(device::DeviceLink& link) {
  MacroAreaRead read;
  std::array<uint8_t, kMacroImageHeaderSize> header{};
  read.result = device::ReadMacroArea(link, header);
  if (read.result != device::DeviceResult::Ok) return read;
  // The result is still Ok here, so a caller must look at bytes to learn that there is no image.
  if (ReadLeU16(header, kMacroImageMagicOffset) != kMacroImageMagic) return read;
  // A stated length below 16 is raised to the header size, so the second read never asks for less
  // than the first.
  const size_t length =
      std::max<size_t>(ReadLeU16(header, kMacroImageLengthOffset), kMacroImageHeaderSize);
  std::vector<uint8_t> image(length, 0);
  read.result = device::ReadMacroArea(link, image);
  // After a failed second read bytes stays empty, so no partly read image gets out.
  if (read.result == device::DeviceResult::Ok) read.bytes = std::move(image);
  return read;
}

}  // namespace vardex::devicemodel
