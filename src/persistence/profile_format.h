// The ".zpr" profile file: the host model in file form. Little-endian, no gaps:
//      0  32 bytes         header (hostmodel/table_header.h)
//     32  32 bytes         device block (fixed words, never read back)
//     64  4 x 512 x 16     key record areas; area p holds on-board profile p (areas 0..2 used)
//  32832  32512 x n        macro blocks (n = macro count, MacroRecord layout)
//  after  string size      UTF-16LE texts of kind 3 and 6 records, each zero-terminated,
//                          packed one after another; a record's value is its text's offset
//
// Checking and parsing work on the bytes of a whole file, so they can be fuzzed and tested
// without files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "hostmodel/assignment_strings.h"
#include "hostmodel/assignment_table.h"
#include "hostmodel/macro_record.h"

namespace vardex::persistence {

inline constexpr size_t kProfileBlockSize = hostmodel::kAssignmentTableSize;  // 32832
inline constexpr size_t kProfileMinFileSize = kProfileBlockSize;
// Far above the 3.3 MB that 100 full macros and 2048 long texts take; a larger file is refused
// without reading its body.
inline constexpr uint64_t kProfileMaxFileSize = 16u * 1024u * 1024u;
inline constexpr uint16_t kProfileMaxMacros = 100;
inline constexpr uint8_t kProfileMaxFlag = 1;

// The header checks in the order they are made; the first that fails is reported.
enum class ProfileCheck {
  Valid,
  TooShort,  // below 32832 bytes: refused without the format message
  TooLarge,  // above kProfileMaxFileSize
  Magic,
  HeaderSize,
  ProfileAreas,
  Version,
  TotalSizeTooSmall,
  KeyRecords,
  MacroCount,
  Flag,
  TotalSizeSum,
  Checksum,
};

// Checks the header of a whole file. The file's real size is not compared with the header's
// total size (only TooShort and TooLarge look at it).
ProfileCheck CheckProfileBytes(std::span<const uint8_t> file);
// The same checks from the first 32 bytes of a file (header; fewer when the file is shorter)
// and the file's size alone.
ProfileCheck CheckProfileHeader(std::span<const uint8_t> header, uint64_t fileSize);
const char* DescribeProfileCheck(ProfileCheck check);

// A file's contents, fully parsed, ready to be installed into the host model.
struct ParsedProfile {
  hostmodel::AssignmentTable table;
  std::vector<hostmodel::MacroRecord> macros;
  // (record number, text) for every record of kind 3 or 6.
  std::vector<std::pair<int, std::u16string>> texts;
};

// Parses a file for loading. The header is not validated (that is ValidateProfileFile's job),
// but every read is bounded: nullopt when the file is shorter than its block, macro blocks and
// string area, when there are more than 100 macros or a macro has more than 4000 steps, or when a
// text offset lies outside the string area or its text has no terminator inside it.
std::optional<ParsedProfile> ParseProfileBytes(std::span<const uint8_t> file);

// The file form of a host model. Rewrites the table's header from the macro count and the slot
// total (flag 0) and packs the slots (their offsets go into the table's kind 3/6 records), both
// in place, as every writer does.
std::vector<uint8_t> BuildProfileBytes(hostmodel::AssignmentTable& table,
                                       std::span<const hostmodel::MacroRecord> macros,
                                       const hostmodel::AssignmentStrings& strings);

// The file form of a default image: header with macro count 0, string size 0, flag 0; the
// device block; the default record area.
std::vector<uint8_t> BuildDefaultProfileBytes();

}  // namespace vardex::persistence
