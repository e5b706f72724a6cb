/*
 * Converts one key record between its 16 little-endian bytes and the struct, field by field, so
 * that neither the struct's layout in memory nor the machine's byte order matters.
 */
#include "hostmodel/key_assignment.h"

#include "platform/le_bytes.h"

namespace vardex::hostmodel {

using platform::ReadLeU16;
using platform::ReadLeU32;
using platform::WriteLeU16;
using platform::WriteLeU32;

KeyAssignment DecodeKeyAssignment(std::span<const uint8_t> bytes) {
  if (bytes.size() < kKeyAssignmentSize) return {};
  KeyAssignment record;
  record.kind = ReadLeU16(bytes, kAssignmentKindOffset);
  record.extra = ReadLeU16(bytes, kAssignmentExtraOffset);
  record.value = ReadLeU32(bytes, kAssignmentValueOffset);
  record.colourMark = ReadLeU32(bytes, kAssignmentColourMarkOffset);
  record.reserved = ReadLeU32(bytes, kAssignmentReservedOffset);
  return record;
}

// A record of kind 4 with extra 2 and value 5 starts 04 00 02 00 05 00 00 00. The size is checked
// before the first write, so a short span is never partly written.
bool EncodeKeyAssignment(const KeyAssignment& record, std::span<uint8_t> bytes) {
  if (bytes.size() < kKeyAssignmentSize) return false;
  WriteLeU16(bytes, kAssignmentKindOffset, record.kind);
  WriteLeU16(bytes, kAssignmentExtraOffset, record.extra);
  WriteLeU32(bytes, kAssignmentValueOffset, record.value);
  WriteLeU32(bytes, kAssignmentColourMarkOffset, record.colourMark);
  WriteLeU32(bytes, kAssignmentReservedOffset, record.reserved);
  return true;
}

}  // namespace vardex::hostmodel
