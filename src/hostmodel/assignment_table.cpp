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

AssignmentTable AssignmentTable::makeDefault() {
  AssignmentTable table;
  table.resetProfileSection(0);
  writeTableHeader(table.headerArea(), 0, 0, 0);
  return table;
}

std::optional<AssignmentTable> AssignmentTable::fromBytes(std::span<const uint8_t> block) {
  if (block.size() != kAssignmentTableSize) return std::nullopt;
  AssignmentTable table;
  std::copy(block.begin(), block.end(), table.block_->begin());
  return table;
}

KeyAssignment AssignmentTable::record(int profile, int row) const {
  return recordAt(recordNumber(profile, row));
}

bool AssignmentTable::setRecord(int profile, int row, const KeyAssignment& record) {
  return setRecordAt(recordNumber(profile, row), record);
}

KeyAssignment AssignmentTable::recordAt(int number) const {
  if (number < 0 || number >= kAssignmentRecordCount) return {};
  return decodeKeyAssignment(bytes().subspan(recordOffset(number), kKeyAssignmentSize));
}

bool AssignmentTable::setRecordAt(int number, const KeyAssignment& record) {
  if (number < 0 || number >= kAssignmentRecordCount) return false;
  return encodeKeyAssignment(record, bytes().subspan(recordOffset(number), kKeyAssignmentSize));
}

bool AssignmentTable::resetProfileSection(int profile) {
  const int first = recordNumber(profile, 0);
  if (first < 0) return false;
  auto section = bytes().subspan(recordOffset(first), kProfileSectionSize);
  std::fill(section.begin(), section.end(), uint8_t{0});
  for (int row = kExtraKeyRowBankA; row < kExtraKeyRowEnd; ++row) {
    KeyAssignment record;
    record.extra = extraKeyCode(row);
    setRecord(profile, row, record);
  }
  return true;
}

}  // namespace vardex::hostmodel
