// AssignmentTable: the host's record of what every key does in each of four profile sections,
// kept as the one 32 832-byte block that profile files and the device snapshot copy byte for
// byte.
//
// Block layout:
//   0      64         header area: the profile file header (32 bytes) and device block (32 bytes)
//   64     4 x 8192   profile sections 0..3, each 512 KeyAssignment records of 16 bytes
// The record of row i (0..511) of profile p (0..3) lies at 64 + p * 8192 + i * 16; counted over
// the block it is record number p * 512 + i (0..2047), which the text slots use.
//
// Rows: 0..255 key rows of the key code table; 256..264 G1..G9 of bank A (key ids
// 0x200..0x208); 265..273 G1..G9 of bank B (0x209..0x211); 274..511 unused, zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "hostmodel/key_assignment.h"

namespace vardex::hostmodel {

inline constexpr size_t kTableHeaderAreaSize = 64;
inline constexpr int kProfileSections = 4;
inline constexpr int kRowsPerProfile = 512;
inline constexpr size_t kProfileSectionSize = kRowsPerProfile * kKeyAssignmentSize;  // 8192
inline constexpr size_t kAssignmentTableSize =
    kTableHeaderAreaSize + kProfileSections * kProfileSectionSize;                 // 32832
inline constexpr int kAssignmentRecordCount = kProfileSections * kRowsPerProfile;  // 2048

inline constexpr int kExtraKeyRowBankA = 256;  // G1 of bank A; G(n+1) at 256 + n
inline constexpr int kExtraKeyRowBankB = 265;  // G1 of bank B
inline constexpr int kExtraKeyRowEnd = 274;    // one past the last G-key row
inline constexpr int kExtraKeysPerBank = 9;
inline constexpr uint16_t kExtraKeyCodeBankA = 0x0301;  // extra field of bank A G1; +n for G(n+1)
inline constexpr uint16_t kExtraKeyCodeBankB = 0x1301;

// Record number of (profile, row), or -1 when either is out of range.
constexpr int RecordNumber(int profile, int row) {
  if (profile < 0 || profile >= kProfileSections || row < 0 || row >= kRowsPerProfile) return -1;
  return profile * kRowsPerProfile + row;
}
// Byte offset of a record number (0..2047) in the block.
constexpr size_t RecordOffset(int number) {
  return kTableHeaderAreaSize + static_cast<size_t>(number) * kKeyAssignmentSize;
}
// The extra field the G-key row 256..273 carries in a default table; 0 for other rows.
constexpr uint16_t ExtraKeyCode(int row) {
  if (row >= kExtraKeyRowBankA && row < kExtraKeyRowBankB)
    return static_cast<uint16_t>(kExtraKeyCodeBankA + (row - kExtraKeyRowBankA));
  if (row >= kExtraKeyRowBankB && row < kExtraKeyRowEnd)
    return static_cast<uint16_t>(kExtraKeyCodeBankB + (row - kExtraKeyRowBankB));
  return 0;
}

class AssignmentTable {
 public:
  using Block = std::array<uint8_t, kAssignmentTableSize>;

  // All zero (header area included). Copies are deep; a moved-from table may only be assigned to
  // or destroyed.
  AssignmentTable();
  AssignmentTable(const AssignmentTable& other);
  AssignmentTable& operator=(const AssignmentTable& other);
  AssignmentTable(AssignmentTable&&) noexcept = default;
  AssignmentTable& operator=(AssignmentTable&&) noexcept = default;

  // The default table: every record zero except profile 0's rows 256..273, whose extra field
  // carries the G-key codes with kind Default. The header area is written for a new file
  // (macro count 0, string size 0, flag 0; table_header.h).
  static AssignmentTable MakeDefault();
  // A table from a stored block; nullopt unless exactly kAssignmentTableSize bytes.
  static std::optional<AssignmentTable> FromBytes(std::span<const uint8_t> block);

  // Records by (profile, row); out-of-range reads give a zero record, writes return false.
  KeyAssignment Record(int profile, int row) const;
  bool SetRecord(int profile, int row, const KeyAssignment& record);
  // Records by number 0..2047.
  KeyAssignment RecordAt(int number) const;
  bool SetRecordAt(int number, const KeyAssignment& record);

  // Sets every record of one profile section to zero, then gives rows 256..273 their G-key codes
  // (the reset before a key map is parsed into the section). False for a profile outside 0..3.
  bool ResetProfileSection(int profile);

  std::span<const uint8_t, kAssignmentTableSize> Bytes() const { return *block_; }
  std::span<uint8_t, kAssignmentTableSize> Bytes() { return *block_; }
  std::span<uint8_t, kTableHeaderAreaSize> HeaderArea() {
    return Bytes().first<kTableHeaderAreaSize>();
  }
  std::span<const uint8_t, kTableHeaderAreaSize> HeaderArea() const {
    return Bytes().first<kTableHeaderAreaSize>();
  }

 private:
  std::unique_ptr<Block> block_;
};

}  // namespace vardex::hostmodel
