// AssignmentStrings: the 2048 text slots of the assignment table (slot n belongs to record
// number n) with their running total, and the packing of the slots into one string block.
//
// A slot holds a UTF-16 text (program path of a LaunchProgram record, text of a TextBlock record)
// and its length in bytes including the terminating zero; the total is the sum of all lengths,
// which is the size of the string block when the table is stored. Lengths and the total are
// 32-bit as in the file; a text that would push the total past 0xFFFFFFFF is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostmodel/assignment_table.h"

namespace vardex::hostmodel {

inline constexpr int kTextSlotCount = kAssignmentRecordCount;  // 2048

class AssignmentStrings {
 public:
  AssignmentStrings();

  // Replaces slot n's text (releasing the old one); length = (characters + 1) x 2, so an empty
  // text gives length 2. False, slot unchanged, for n outside 0..2047 or when the length or the
  // total would overflow 32 bits.
  bool SetText(int slot, std::u16string_view text);
  // Frees the slot's text, subtracts its length from the total, sets the length to 0.
  void Release(int slot);
  // ClearTextSlots: releases every slot; the total becomes 0.
  void Clear();

  // The slot's text; nullopt for an empty slot or n out of range.
  std::optional<std::u16string_view> Text(int slot) const;
  uint32_t Length(int slot) const;
  uint32_t Total() const { return total_; }

 private:
  struct Slot {
    std::u16string text;
    uint32_t length = 0;
  };
  std::vector<Slot> slots_;
  uint32_t total_ = 0;
};

// Packs the slots into a block of total() bytes (UTF-16LE, each text with its terminator). Walks
// slots 0..2047 with an offset from 0: a slot with a length whose record has kind 3 or 6, and
// only if offset + length fits the block, is copied at the offset, the offset is written into that
// record's value, and the offset advances by the length. Other slots are skipped even if they hold
// text; bytes no text fills are 0. Throws std::bad_alloc only through the block allocation.
std::vector<uint8_t> PackTextSlots(const AssignmentStrings& strings, AssignmentTable& table);

}  // namespace vardex::hostmodel
