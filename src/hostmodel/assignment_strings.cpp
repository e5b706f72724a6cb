/*
 * Keeps one optional UTF-16 text per slot along with a running byte total, and packs the texts
 * into one block for the assignment table. SetText, Release and Clear keep the total equal to the
 * sum of the slot lengths. PackTextSlots sizes its block from that total and writes each text's
 * position back into its record.
 */
#include "hostmodel/assignment_strings.h"

#include <limits>

#include "platform/le_bytes.h"

namespace vardex::hostmodel {

using platform::WriteLeU16;

namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < kTextSlotCount; }

constexpr uint64_t kMaxTotal = std::numeric_limits<uint32_t>::max();

}  // namespace

AssignmentStrings::AssignmentStrings() : slots_(kTextSlotCount) {}

bool AssignmentStrings::SetText(int slot, std::u16string_view text) {
  if (!ValidSlot(slot)) return false;
  // Bytes including the terminator: "ab" takes 6 and an empty text 2, so length 0 can only mean an
  // unset slot.
  const uint64_t length = (uint64_t{text.size()} + 1) * 2;
  // The slot's old text is being replaced, so its length must not count against the limit.
  const uint64_t otherTotal = uint64_t{total_} - slots_[static_cast<size_t>(slot)].length;
  if (length > kMaxTotal || otherTotal + length > kMaxTotal) return false;
  Slot& target = slots_[static_cast<size_t>(slot)];
  target.text.assign(text);
  target.length = static_cast<uint32_t>(length);
  total_ = static_cast<uint32_t>(otherTotal + length);
  return true;
}

void AssignmentStrings::Release(int slot) {
  if (!ValidSlot(slot)) return;
  Slot& target = slots_[static_cast<size_t>(slot)];
  total_ -= target.length;
  target.length = 0;
  // Swapping with an empty string lets go of the buffer, which clear() would normally keep.
  std::u16string().swap(target.text);
}

void AssignmentStrings::Clear() {
  for (int slot = 0; slot < kTextSlotCount; ++slot) Release(slot);
  total_ = 0;
}

std::optional<std::u16string_view> AssignmentStrings::Text(int slot) const {
  if (!ValidSlot(slot) || slots_[static_cast<size_t>(slot)].length == 0) return std::nullopt;
  // The view points into the slot, so changing or releasing that slot invalidates it.
  return std::u16string_view(slots_[static_cast<size_t>(slot)].text);
}

uint32_t AssignmentStrings::Length(int slot) const {
  return ValidSlot(slot) ? slots_[static_cast<size_t>(slot)].length : 0;
}

std::vector<uint8_t> PackTextSlots(const AssignmentStrings& strings, AssignmentTable& table) {
  // Zero filling supplies the terminators, since the loop below copies only the characters.
  std::vector<uint8_t> block(strings.Total(), 0);
  const std::span<uint8_t> out(block);
  uint64_t offset = 0;
  for (int slot = 0; slot < kTextSlotCount; ++slot) {
    const uint32_t length = strings.Length(slot);
    if (length == 0) continue;
    KeyAssignment record = table.RecordAt(slot);
    // Texts of other kinds are left out and take no offset, leaving unused zeros at the block's
    // end.
    if (!KindHasText(record.kind)) continue;
    if (offset + length > block.size()) continue;
    const std::u16string_view text = strings.Text(slot).value_or(std::u16string_view{});
    const size_t start = static_cast<size_t>(offset) & ~size_t{1};
    for (size_t i = 0; i < text.size() && 2 * i + 2 <= length; ++i)
      WriteLeU16(out, start + 2 * i, text[i]);
    record.value = static_cast<uint32_t>(start);
    table.SetRecordAt(slot, record);
    offset += length;
  }
  return block;
}

}  // namespace vardex::hostmodel
