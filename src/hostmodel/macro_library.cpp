/*
 * Looks up macros by id or list position and brings key records back into agreement with an edited
 * macro list. Searches are linear and take the first match, so list order decides between records
 * that share an id. Key records hold ids, which survive reordering, while positions shift with the
 * list; ReconcileMacroRecords therefore compares ids and writes its results into the assignment
 * table.
 */
#include "hostmodel/macro_library.h"

#include <array>

namespace vardex::hostmodel {

const MacroRecord* FindMacro(std::span<const MacroRecord> list, uint16_t id) {
  for (const MacroRecord& macro : list) {
    if (macro.id == id) return &macro;
  }
  return nullptr;
}

int MacroPosition(std::span<const MacroRecord> list, uint16_t id) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].id == id) return static_cast<int>(i);
  }
  // 0 is also the valid position of the first macro, so a caller that must tell a miss apart needs
  // FindMacro.
  return 0;
}

bool KeepsMacroPositions(std::span<const MacroRecord> before, std::span<const MacroRecord> after) {
  if (after.size() < before.size()) return false;
  for (size_t i = 0; i < before.size(); ++i) {
    if (after[i].id != before[i].id || after[i].IsNew()) return false;
  }
  return true;
}

uint16_t LowestFreeMacroId(std::span<const MacroRecord> list) {
  std::array<bool, kMacroIdMax + 1> used{};
  for (const MacroRecord& macro : list) {
    // Ids outside 1..100 are skipped, since an id such as 300 would index past the 101 flags. With
    // ids 1, 2 and 4 in the list, the search below returns 3.
    if (macro.id >= kMacroIdMin && macro.id <= kMacroIdMax) used[macro.id] = true;
  }
  for (uint16_t id = kMacroIdMin; id <= kMacroIdMax; ++id) {
    if (!used[id]) return id;
  }
  return 0;
}

std::u16string_view MacroLibrary::NameById(uint16_t id) const {
  const MacroRecord* macro = FindMacro(records_, id);
  return macro != nullptr ? std::u16string_view(macro->name) : std::u16string_view{};
}

uint16_t MacroLibrary::IdAtPosition(long long position) const {
  if (position < 0 || static_cast<unsigned long long>(position) >= records_.size()) return 0;
  return records_[static_cast<size_t>(position)].id;
}

std::vector<MacroRecord> MacroLibrary::CopyForEditor() const {
  std::vector<MacroRecord> copy(records_);
  for (MacroRecord& macro : copy) macro.newFlag = 0;
  return copy;
}

bool MacroLibrary::Install(std::vector<MacroRecord> records) {
  if (records.size() > kMacroLibraryMax) return false;
  records_ = std::move(records);
  return true;
}

void ReconcileMacroRecords(AssignmentTable& table, std::span<const MacroRecord> working,
                           const MacroRecordChangeHandler& onChange) {
  for (int number = 0; number < kAssignmentRecordCount; ++number) {
    KeyAssignment record = table.RecordAt(number);
    if (!record.Is(AssignmentKind::Macro)) continue;
    MacroRecordChange change = MacroRecordChange::ResetToDefault;
    if (record.value == 0) {
      // With no macro to assign, the record stays of kind Macro with value 0 and onChange is not
      // called.
      if (working.empty()) continue;
      record.value = working.front().id;
      change = MacroRecordChange::AssignedFirstMacro;
    } else {
      const MacroRecord* macro = FindMacro(working, record.MacroId());
      if (macro != nullptr && !macro->IsNew()) continue;
      record.SetKind(AssignmentKind::Default);
    }
    // record is a local copy, so the change takes effect only here. Storing before the callback
    // lets a handler read the updated table.
    table.SetRecordAt(number, record);
    if (onChange) onChange(number, change);
  }
}

}  // namespace vardex::hostmodel
