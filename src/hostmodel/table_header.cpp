#include "hostmodel/table_header.h"

#include <algorithm>

#include "hostmodel/assignment_table.h"
#include "hostmodel/byte_order.h"
#include "hostmodel/macro_record.h"

namespace vardex::hostmodel {

uint8_t headerChecksum(std::span<const uint8_t> header) {
  unsigned sum = 0;
  const size_t end = std::min(header.size(), kHeaderChecksumOffset);
  for (size_t i = 0; i < end; ++i) sum += header[i];
  return static_cast<uint8_t>(sum & 0xFF);
}

bool writeTableHeader(std::span<uint8_t> area, uint16_t macroCount, uint32_t stringSize,
                      uint8_t flag) {
  if (area.size() < kTableHeaderAreaSize) return false;
  std::fill(area.begin(), area.begin() + kTableHeaderAreaSize, uint8_t{0});
  const uint64_t total = uint64_t{kAssignmentTableSize} + uint64_t{kMacroRecordSize} * macroCount +
                         uint64_t{stringSize};
  writeLe16(area, kHeaderMagicOffset, kHeaderMagic);
  writeLe16(area, kHeaderSizeOffset, static_cast<uint16_t>(kFileHeaderSize));
  writeLe16(area, kHeaderProfileAreasOffset, kHeaderProfileAreas);
  writeLe16(area, kHeaderVersionOffset, kHeaderVersion);
  writeLe32(area, kHeaderTotalSizeOffset,
            static_cast<uint32_t>(std::min<uint64_t>(total, 0xFFFFFFFFu)));
  writeLe16(area, kHeaderKeyRecordsOffset, kHeaderKeyRecords);
  writeLe16(area, kHeaderMacroCountOffset, macroCount);
  writeLe32(area, kHeaderStringSizeOffset, stringSize);
  area[kHeaderFlagOffset] = flag;
  area[kHeaderChecksumOffset] = headerChecksum(area);
  for (size_t i = 0; i < kFileDeviceBlockWords.size(); ++i)
    writeLe32(area, kFileHeaderSize + 4 * i, kFileDeviceBlockWords[i]);
  return true;
}

}  // namespace vardex::hostmodel
