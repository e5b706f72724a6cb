// The 64-byte header area of the assignment table block: the profile file header (32 bytes)
// followed by the fixed device block (32 bytes). Writers recompute the whole header, checksum
// last.
//
// Header (little-endian):
//   0 u16 magic 0x4446 ("FD")   2 u16 header size 32   4 u16 profile areas 3   6 u16 version 1
//   8 u32 total size = 32832 + 32512 x macro count + string size
//  12 u16 key records 2048     14 u16 macro count      16 u32 string size
//  20 u32, 24 u32, 28 u16 reserved 0                   30 u8 flag   31 u8 checksum (sum of 0..30)
// Device block: eight u32 words 0x0020484B, 0x00008020, 0x02000004, 0, 0x50040C45, 0x000E1C4F,
// 0, 0 (never read back).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vardex::hostmodel {

inline constexpr size_t kFileHeaderSize = 32;
inline constexpr size_t kFileDeviceBlockSize = 32;
inline constexpr size_t kHeaderMagicOffset = 0;
inline constexpr size_t kHeaderSizeOffset = 2;
inline constexpr size_t kHeaderProfileAreasOffset = 4;
inline constexpr size_t kHeaderVersionOffset = 6;
inline constexpr size_t kHeaderTotalSizeOffset = 8;
inline constexpr size_t kHeaderKeyRecordsOffset = 12;
inline constexpr size_t kHeaderMacroCountOffset = 14;
inline constexpr size_t kHeaderStringSizeOffset = 16;
inline constexpr size_t kHeaderFlagOffset = 30;
inline constexpr size_t kHeaderChecksumOffset = 31;

inline constexpr uint16_t kHeaderMagic = 0x4446;
inline constexpr uint16_t kHeaderProfileAreas = 3;
inline constexpr uint16_t kHeaderVersion = 1;
inline constexpr uint16_t kHeaderKeyRecords = 2048;
inline constexpr std::array<uint32_t, 8> kFileDeviceBlockWords{
    0x0020484B, 0x00008020, 0x02000004, 0, 0x50040C45, 0x000E1C4F, 0, 0};

// Sum of header bytes 0..30 modulo 256.
uint8_t HeaderChecksum(std::span<const uint8_t> header);

// Writes header and device block into the first 64 bytes of area (no-op returning false when
// area is shorter). The total size is computed with 64-bit care and saturates at 0xFFFFFFFF.
bool WriteTableHeader(std::span<uint8_t> area, uint16_t macroCount, uint32_t stringSize,
                      uint8_t flag = 0);

}  // namespace vardex::hostmodel
