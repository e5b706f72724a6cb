// Parsing of a macro image read from the keyboard: outside input, checked field by field.
#include <algorithm>

#include "devicemodel/macro_event.h"
#include "devicemodel/macro_image.h"
#include "keys/text_format.h"
#include "platform/le_bytes.h"

namespace vardex::devicemodel {

using platform::ReadLeU16;
using platform::ReadU8;

namespace {

using hostmodel::MacroRecord;

// A parsed block carries macro with kNone; a failed one carries no macro and the reason.
// ParseMacroImage tells them apart by macro, not by error.
struct ParsedBlock {
  std::optional<MacroRecord> macro;
  MacroImageError error = MacroImageError::kNone;
};

ParsedBlock Fail(MacroImageError error) { return ParsedBlock{std::nullopt, error}; }

// The block of macro index at offset, inside image (already cut to its stated length).
ParsedBlock ParseBlock(std::span<const uint8_t> image, size_t offset, size_t firstBlockOffset,
                       size_t index, const keys::LanguageTexts& texts) {
  // Blocks lie after the offset table, so a smaller offset would read the header or table as macro
  // data. The test against image.size() must come before the unsigned subtraction, which would
  // otherwise wrap to a huge remainder.
  if (offset < firstBlockOffset || offset > image.size() ||
      image.size() - offset < kMacroBlockHeaderSize) {
    return Fail(MacroImageError::kBlockOutOfBounds);
  }
  const size_t events = ReadLeU16(image, offset + kMacroBlockCountOffset);
  const size_t nameLength = ReadU8(image, offset + kMacroBlockNameLengthOffset);
  size_t cursor = offset + kMacroBlockHeaderSize;
  // Dividing the bytes left keeps the unchecked count out of the arithmetic. With 3 events stated
  // and room for 2, 2 < 3 rejects the block before anything is reserved or copied.
  if (events > hostmodel::kMacroMaxSteps || (image.size() - cursor) / kMacroEventSize < events) {
    return Fail(MacroImageError::kTooManyEvents);
  }
  MacroRecord macro;
  macro.cycles = ReadU8(image, offset + kMacroBlockCyclesOffset);
  macro.id = static_cast<uint16_t>(index + 1);
  macro.steps.reserve(events);
  for (size_t e = 0; e < events; ++e, cursor += kMacroEventSize) {
    MacroEvent event{};
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(cursor), kMacroEventSize,
                event.begin());
    macro.steps.push_back(DecodeMacroEvent(event));
  }
  // The cursor now stands just past the events, where the name begins. A character takes 2 bytes,
  // so 9 bytes left hold 4 and a stated length of 5 fails.
  if (nameLength > hostmodel::kMacroNameMaxChars || (image.size() - cursor) / 2 < nameLength) {
    return Fail(MacroImageError::kNamePastEnd);
  }
  for (size_t c = 0; c < nameLength; ++c, cursor += 2) {
    macro.name.push_back(static_cast<char16_t>(ReadLeU16(image, cursor)));
  }
  // An unnamed macro is named from the prefix text and its one-based number, the same value as its
  // id: index 0 gives 1.
  if (nameLength == 0) {
    const auto number = static_cast<long long>(index + 1);
    macro.name = keys::AppendDecimal(texts.GetText(kNewMacroPrefixText), number);
  }
  return ParsedBlock{std::move(macro), MacroImageError::kNone};
}

// The image cut to its stated length, or the error that forbids reading it.
MacroImageError CheckHeader(std::span<const uint8_t>& image) {
  if (image.size() < kMacroImageHeaderSize) return MacroImageError::kTooShort;
  if (ReadLeU16(image, kMacroImageMagicOffset) != kMacroImageMagic) {
    return MacroImageError::kBadMagic;
  }
  const size_t length = ReadLeU16(image, kMacroImageLengthOffset);
  if (length < kMacroImageHeaderSize || length > image.size()) {
    return MacroImageError::kLengthPastEnd;
  }
  // The caller's span itself is narrowed, so later bounds checks measure against the stated length
  // and bytes after it are ignored.
  image = image.first(length);
  const size_t count = ReadLeU16(image, kMacroImageCountOffset);
  // Each macro needs a 2-byte table entry: 5 bytes after the header hold 2, so a count of 3 fails.
  if (count > hostmodel::kMacroLibraryMax || (length - kMacroImageHeaderSize) / 2 < count) {
    return MacroImageError::kTooManyMacros;
  }
  return MacroImageError::kNone;
}

}  // namespace

MacroImageParse ParseMacroImage(std::span<const uint8_t> image, const keys::LanguageTexts& texts) {
  MacroImageParse result;
  result.error = CheckHeader(image);
  if (!result.Ok()) return result;
  const size_t count = ReadLeU16(image, kMacroImageCountOffset);
  const size_t firstBlockOffset = kMacroImageHeaderSize + 2 * count;
  std::vector<MacroRecord> macros;
  macros.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t offset = ReadLeU16(image, kMacroImageHeaderSize + 2 * i);
    ParsedBlock block = ParseBlock(image, offset, firstBlockOffset, i, texts);
    // One bad block rejects the whole image: result.macros is assigned only after the loop, so no
    // partial list accompanies an error.
    if (!block.macro) {
      result.error = block.error;
      return result;
    }
    macros.push_back(std::move(*block.macro));
  }
  result.macros = std::move(macros);
  return result;
}

}  // namespace vardex::devicemodel
