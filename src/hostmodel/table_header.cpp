/*
 * Fills the header area at the start of the assignment table block and computes its checksum. The
 * fields are written afresh from the macro count, string size and flag, so nothing held in those
 * 64 bytes before is kept. The checksum must follow the other header fields because it sums them;
 * the device block lies outside the sum.
 */
#include "hostmodel/table_header.h"

#include <algorithm>

#include "hostmodel/assignment_table.h"
#include "hostmodel/macro_record.h"
#include "platform/le_bytes.h"

namespace vardex::hostmodel {

using platform::WriteLeU16;
using platform::WriteLeU32;

uint8_t HeaderChecksum(std::span<const uint8_t> header) {
  unsigned sum = 0;
  // Stopping before the checksum byte lets the sum be taken whether or not that byte is already
  // filled in. A shorter span is summed as far as it goes.
  const size_t end = std::min(header.size(), kHeaderChecksumOffset);
  for (size_t i = 0; i < end; ++i) sum += header[i];
  return static_cast<uint8_t>(sum & 0xFF);
}

bool WriteTableHeader(std::span<uint8_t> area, uint16_t macroCount, uint32_t stringSize,
                      uint8_t flag) {
  if (area.size() < kTableHeaderAreaSize) return false;
  std::fill(area.begin(), area.begin() + kTableHeaderAreaSize, uint8_t{0});
  // One macro and 100 bytes of strings give 32832 + 32512 + 100 = 65444.
  const uint64_t total = uint64_t{kAssignmentTableSize} + uint64_t{kMacroRecordSize} * macroCount +
                         uint64_t{stringSize};
  WriteLeU16(area, kHeaderMagicOffset, kHeaderMagic);
  WriteLeU16(area, kHeaderSizeOffset, static_cast<uint16_t>(kFileHeaderSize));
  WriteLeU16(area, kHeaderProfileAreasOffset, kHeaderProfileAreas);
  WriteLeU16(area, kHeaderVersionOffset, kHeaderVersion);
  WriteLeU32(area, kHeaderTotalSizeOffset,
             static_cast<uint32_t>(std::min<uint64_t>(total, 0xFFFFFFFFu)));
  WriteLeU16(area, kHeaderKeyRecordsOffset, kHeaderKeyRecords);
  WriteLeU16(area, kHeaderMacroCountOffset, macroCount);
  WriteLeU32(area, kHeaderStringSizeOffset, stringSize);
  area[kHeaderFlagOffset] = flag;
  area[kHeaderChecksumOffset] = HeaderChecksum(area);
  for (size_t i = 0; i < kFileDeviceBlockWords.size(); ++i)
    WriteLeU32(area, kFileHeaderSize + 4 * i, kFileDeviceBlockWords[i]);
  return true;
}

}  // namespace vardex::hostmodel
