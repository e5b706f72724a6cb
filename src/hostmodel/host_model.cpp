#include "hostmodel/host_model.h"

#include <new>

namespace vardex::hostmodel {

std::optional<KeyAssignment> readRecord(HostModel& model, int profile, int row) {
  if (recordNumber(profile, row) < 0) return std::nullopt;
  auto guard = model.locks.lockConfig();
  return model.table.record(profile, row);
}

bool writeRecord(HostModel& model, int profile, int row, const KeyAssignment& record) {
  if (recordNumber(profile, row) < 0) return false;
  auto guard = model.locks.lockConfig();
  return model.table.setRecord(profile, row, record);
}

int macroPositionLocked(HostModel& model, uint16_t id) {
  auto guard = model.locks.lockConfig();
  return model.macros.position(id);
}

uint16_t macroIdAtPositionLocked(HostModel& model, long long position) {
  auto guard = model.locks.lockConfig();
  return model.macros.idAtPosition(position);
}

std::vector<MacroRecord> copyMacrosForEditor(HostModel& model) {
  auto guard = model.locks.lockConfig();
  return model.macros.copyForEditor();
}

namespace {

// The library array the commit installs: a copy of working with the new flags cleared, made
// before anything changes so that running out of memory (nullopt) leaves everything as it was.
std::optional<std::vector<MacroRecord>> newLibraryArray(const std::vector<MacroRecord>& working) {
  try {
    std::vector<MacroRecord> records(working);
    for (MacroRecord& macro : records) macro.newFlag = 0;
    return records;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace

bool commitMacroList(HostModel& model, std::vector<MacroRecord>& working, KeyButtonPanel* panel,
                     const keys::LanguageTexts& texts, int currentProfile) {
  if (working.size() > kMacroLibraryMax) return false;
  std::optional<std::vector<MacroRecord>> records = newLibraryArray(working);
  if (!records) return false;
  auto guard = model.locks.lockConfig();
  reconcileMacroRecords(model.table, working, [&](int number, MacroRecordChange change) {
    if (panel == nullptr) return;
    if (change == MacroRecordChange::ResetToDefault)
      resetKeyTooltip(*panel, texts, number, currentProfile);
    panel->enableApply();
  });
  if (!keepsMacroPositions(model.macros.records(), working)) model.macroNumberingChanged = true;
  for (MacroRecord& macro : working) macro.newFlag = 0;
  model.macros.install(std::move(*records));
  return true;
}

}  // namespace vardex::hostmodel
