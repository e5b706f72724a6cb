#include "hostmodel/macro_library.h"

#include <array>

namespace vardex::hostmodel {

const MacroRecord* findMacro(std::span<const MacroRecord> list, uint16_t id) {
  for (const MacroRecord& macro : list) {
    if (macro.id == id) return &macro;
  }
  return nullptr;
}

int macroPosition(std::span<const MacroRecord> list, uint16_t id) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].id == id) return static_cast<int>(i);
  }
  return 0;
}

bool keepsMacroPositions(std::span<const MacroRecord> before, std::span<const MacroRecord> after) {
  if (after.size() < before.size()) return false;
  for (size_t i = 0; i < before.size(); ++i) {
    if (after[i].id != before[i].id || after[i].isNew()) return false;
  }
  return true;
}

uint16_t lowestFreeMacroId(std::span<const MacroRecord> list) {
  std::array<bool, kMacroIdMax + 1> used{};
  for (const MacroRecord& macro : list) {
    if (macro.id >= kMacroIdMin && macro.id <= kMacroIdMax) used[macro.id] = true;
  }
  for (uint16_t id = kMacroIdMin; id <= kMacroIdMax; ++id) {
    if (!used[id]) return id;
  }
  return 0;
}

std::u16string_view MacroLibrary::nameById(uint16_t id) const {
  const MacroRecord* macro = findMacro(records_, id);
  return macro != nullptr ? std::u16string_view(macro->name) : std::u16string_view{};
}

uint16_t MacroLibrary::idAtPosition(long long position) const {
  if (position < 0 || static_cast<unsigned long long>(position) >= records_.size()) return 0;
  return records_[static_cast<size_t>(position)].id;
}

std::vector<MacroRecord> MacroLibrary::copyForEditor() const {
  std::vector<MacroRecord> copy(records_);
  for (MacroRecord& macro : copy) macro.newFlag = 0;
  return copy;
}

bool MacroLibrary::install(std::vector<MacroRecord> records) {
  if (records.size() > kMacroLibraryMax) return false;
  records_ = std::move(records);
  return true;
}

void reconcileMacroRecords(AssignmentTable& table, std::span<const MacroRecord> working,
                           const MacroRecordChangeHandler& onChange) {
  for (int number = 0; number < kAssignmentRecordCount; ++number) {
    KeyAssignment record = table.recordAt(number);
    if (!record.is(AssignmentKind::Macro)) continue;
    MacroRecordChange change = MacroRecordChange::ResetToDefault;
    if (record.value == 0) {
      if (working.empty()) continue;
      record.value = working.front().id;
      change = MacroRecordChange::AssignedFirstMacro;
    } else {
      const MacroRecord* macro = findMacro(working, record.macroId());
      if (macro != nullptr && !macro->isNew()) continue;
      record.setKind(AssignmentKind::Default);
    }
    table.setRecordAt(number, record);
    if (onChange) onChange(number, change);
  }
}

}  // namespace vardex::hostmodel
