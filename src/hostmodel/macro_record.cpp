#include "hostmodel/macro_record.h"

#include <algorithm>

#include "hostmodel/byte_order.h"

namespace vardex::hostmodel {

bool encodeMacroRecord(const MacroRecord& record, std::span<uint8_t> bytes) {
  if (bytes.size() < kMacroRecordSize) return false;
  std::fill(bytes.begin(), bytes.begin() + kMacroRecordSize, uint8_t{0});
  const size_t nameChars = std::min(record.name.size(), kMacroNameMaxChars);
  for (size_t i = 0; i < nameChars; ++i) writeLe16(bytes, kMacroNameOffset + 2 * i, record.name[i]);
  bytes[kMacroCyclesOffset] = record.cycles;
  writeLe16(bytes, kMacroNewFlagOffset, record.newFlag);
  writeLe16(bytes, kMacroIdOffset, record.id);
  const size_t steps = std::min(record.steps.size(), kMacroMaxSteps);
  writeLe16(bytes, kMacroStepCountOffset, static_cast<uint16_t>(steps));
  for (size_t i = 0; i < steps; ++i) {
    const size_t at = kMacroStepsOffset + i * kMacroActionSize;
    writeLe32(bytes, at + kMacroActionDelayOffset, record.steps[i].delay);
    writeLe16(bytes, at + kMacroActionKeyOffset, record.steps[i].key);
    writeLe16(bytes, at + kMacroActionDirectionOffset, record.steps[i].direction);
  }
  return true;
}

std::vector<uint8_t> encodeMacroRecord(const MacroRecord& record) {
  std::vector<uint8_t> bytes(kMacroRecordSize);
  encodeMacroRecord(record, bytes);
  return bytes;
}

std::optional<MacroRecord> decodeMacroRecord(std::span<const uint8_t> bytes) {
  if (bytes.size() < kMacroRecordSize) return std::nullopt;
  const uint16_t stepCount = readLe16(bytes, kMacroStepCountOffset);
  if (stepCount > kMacroMaxSteps) return std::nullopt;
  MacroRecord record;
  for (size_t i = 0; i < kMacroNameMaxChars; ++i) {
    const uint16_t unit = readLe16(bytes, kMacroNameOffset + 2 * i);
    if (unit == 0) break;
    record.name += static_cast<char16_t>(unit);
  }
  record.cycles = bytes[kMacroCyclesOffset];
  record.newFlag = readLe16(bytes, kMacroNewFlagOffset);
  record.id = readLe16(bytes, kMacroIdOffset);
  record.steps.resize(stepCount);
  for (size_t i = 0; i < stepCount; ++i) {
    const size_t at = kMacroStepsOffset + i * kMacroActionSize;
    record.steps[i].delay = readLe32(bytes, at + kMacroActionDelayOffset);
    record.steps[i].key = readLe16(bytes, at + kMacroActionKeyOffset);
    record.steps[i].direction = readLe16(bytes, at + kMacroActionDirectionOffset);
  }
  return record;
}

}  // namespace vardex::hostmodel
