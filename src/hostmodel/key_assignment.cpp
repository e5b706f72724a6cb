#include "hostmodel/key_assignment.h"

#include "hostmodel/byte_order.h"

namespace vardex::hostmodel {

KeyAssignment decodeKeyAssignment(std::span<const uint8_t> bytes) {
  if (bytes.size() < kKeyAssignmentSize) return {};
  KeyAssignment record;
  record.kind = readLe16(bytes, kAssignmentKindOffset);
  record.extra = readLe16(bytes, kAssignmentExtraOffset);
  record.value = readLe32(bytes, kAssignmentValueOffset);
  record.colourMark = readLe32(bytes, kAssignmentColourMarkOffset);
  record.reserved = readLe32(bytes, kAssignmentReservedOffset);
  return record;
}

bool encodeKeyAssignment(const KeyAssignment& record, std::span<uint8_t> bytes) {
  if (bytes.size() < kKeyAssignmentSize) return false;
  writeLe16(bytes, kAssignmentKindOffset, record.kind);
  writeLe16(bytes, kAssignmentExtraOffset, record.extra);
  writeLe32(bytes, kAssignmentValueOffset, record.value);
  writeLe32(bytes, kAssignmentColourMarkOffset, record.colourMark);
  writeLe32(bytes, kAssignmentReservedOffset, record.reserved);
  return true;
}

}  // namespace vardex::hostmodel
