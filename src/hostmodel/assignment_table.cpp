/*
 * Keeps all key records in one heap block and reaches each of them by its offset. Access by
 * profile and row is turned into a record number, the by-number methods check that number, and the
 * KeyAssignment encode and decode functions work on the 16 bytes found there. Nothing is cached,
 * so a change made through Bytes() shows in the next record read.
 */
#include "hostmodel/assignment_table.h"

#include <algorithm>

#include "hostmodel/table_header.h"

namespace vardex::hostmodel {

AssignmentTable::AssignmentTable() : block_(std::make_unique<Block>()) { block_->fill(0); }

AssignmentTable::AssignmentTable(const AssignmentTable& other)
    : block_(std::make_unique<Block>(*other.block_)) {}

AssignmentTable& AssignmentTable::operator=(const AssignmentTable& other) {
  if (this != &other) *block_ = *other.block_;
  return *this;
}

AssignmentTable AssignmentTable::MakeDefault() {
  AssignmentTable table;
  table.ResetProfileSection(0);
  WriteTableHeader(table.HeaderArea(), 0, 0, 0);
  return table;
}

std::optional<AssignmentTable> AssignmentTable::FromBytes(std::span<const uint8_t> block) {
  if (block.size() != kAssignmentTableSize) return std::nullopt;
  AssignmentTable table;
  std::copy(block.begin(), block.end(), table.block_->begin());
  return table;
}

// Profile 1, row 3 is record 515 at byte 8304; a pair out of range becomes -1, which RecordAt
// answers with a zero record.
KeyAssignment AssignmentTable::Record(int profile, int row) const {
  return RecordAt(RecordNumber(profile, row));
}

bool AssignmentTable::SetRecord(int profile, int row, const KeyAssignment& record) {
  return SetRecordAt(RecordNumber(profile, row), record);
}

KeyAssignment AssignmentTable::RecordAt(int number) const {
  if (number < 0 || number >= kAssignmentRecordCount) return {};
  return DecodeKeyAssignment(Bytes().subspan(RecordOffset(number), kKeyAssignmentSize));
}

bool AssignmentTable::SetRecordAt(int number, const KeyAssignment& record) {
  if (number < 0 || number >= kAssignmentRecordCount) return false;
  return EncodeKeyAssignment(record, Bytes().subspan(RecordOffset(number), kKeyAssignmentSize));
}

bool AssignmentTable::ResetProfileSection(int profile) {
  const int first = RecordNumber(profile, 0);
  if (first < 0) return false;
  auto section = Bytes().subspan(RecordOffset(first), kProfileSectionSize);
  std::fill(section.begin(), section.end(), uint8_t{0});
  // The codes go in after the fill, which would erase them: row 256 gets 0x0301 and row 265 gets
  // 0x1301.
  for (int row = kExtraKeyRowBankA; row < kExtraKeyRowEnd; ++row) {
    KeyAssignment record;
    record.extra = ExtraKeyCode(row);
    SetRecord(profile, row, record);
  }
  return true;
}

}  // namespace vardex::hostmodel
