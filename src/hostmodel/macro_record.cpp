/*
 * Converts a macro between its in-memory form and the fixed-size little-endian record. Encoding
 * cuts an overlong name or step list to fit, while decoding refuses a step count above the limit.
 * A macro within the limits comes back equal after a round trip, unless its name contains a zero
 * character, where decoding ends the name.
 */
#include "hostmodel/macro_record.h"

#include <algorithm>

#include "platform/le_bytes.h"

namespace vardex::hostmodel {

using platform::ReadLeU16;
using platform::ReadLeU32;
using platform::WriteLeU16;
using platform::WriteLeU32;

bool EncodeMacroRecord(const MacroRecord& record, std::span<uint8_t> bytes) {
  if (bytes.size() < kMacroRecordSize) return false;
  // The name's terminator, the reserved fields and the unused steps are not written below; they
  // rely on this fill, which matters when the caller reuses a buffer. Bytes beyond the record size
  // stay untouched.
  std::fill(bytes.begin(), bytes.begin() + kMacroRecordSize, uint8_t{0});
  const size_t nameChars = std::min(record.name.size(), kMacroNameMaxChars);
  for (size_t i = 0; i < nameChars; ++i)
    WriteLeU16(bytes, kMacroNameOffset + 2 * i, record.name[i]);
  bytes[kMacroCyclesOffset] = record.cycles;
  WriteLeU16(bytes, kMacroNewFlagOffset, record.newFlag);
  WriteLeU16(bytes, kMacroIdOffset, record.id);
  const size_t steps = std::min(record.steps.size(), kMacroMaxSteps);
  // Stores the count after cutting, so it matches the steps that follow.
  WriteLeU16(bytes, kMacroStepCountOffset, static_cast<uint16_t>(steps));
  for (size_t i = 0; i < steps; ++i) {
    // Step 2, for example, starts at 512 + 2 x 8 = 528 and has its key at 532.
    const size_t at = kMacroStepsOffset + i * kMacroActionSize;
    WriteLeU32(bytes, at + kMacroActionDelayOffset, record.steps[i].delay);
    WriteLeU16(bytes, at + kMacroActionKeyOffset, record.steps[i].key);
    WriteLeU16(bytes, at + kMacroActionDirectionOffset, record.steps[i].direction);
  }
  return true;
}

std::vector<uint8_t> EncodeMacroRecord(const MacroRecord& record) {
  std::vector<uint8_t> bytes(kMacroRecordSize);
  EncodeMacroRecord(record, bytes);
  return bytes;
}

std::optional<MacroRecord> DecodeMacroRecord(std::span<const uint8_t> bytes) {
  if (bytes.size() < kMacroRecordSize) return std::nullopt;
  const uint16_t stepCount = ReadLeU16(bytes, kMacroStepCountOffset);
  // Step 3999 ends at 512 + 4000 x 8 = 32512, exactly the record size, so a larger count would
  // make the loop below read past the length checked above.
  if (stepCount > kMacroMaxSteps) return std::nullopt;
  MacroRecord record;
  for (size_t i = 0; i < kMacroNameMaxChars; ++i) {
    const uint16_t unit = ReadLeU16(bytes, kMacroNameOffset + 2 * i);
    if (unit == 0) break;
    record.name += static_cast<char16_t>(unit);
  }
  record.cycles = bytes[kMacroCyclesOffset];
  record.newFlag = ReadLeU16(bytes, kMacroNewFlagOffset);
  record.id = ReadLeU16(bytes, kMacroIdOffset);
  record.steps.resize(stepCount);
  for (size_t i = 0; i < stepCount; ++i) {
    const size_t at = kMacroStepsOffset + i * kMacroActionSize;
    record.steps[i].delay = ReadLeU32(bytes, at + kMacroActionDelayOffset);
    record.steps[i].key = ReadLeU16(bytes, at + kMacroActionKeyOffset);
    record.steps[i].direction = ReadLeU16(bytes, at + kMacroActionDirectionOffset);
  }
  return record;
}

}  // namespace vardex::hostmodel
