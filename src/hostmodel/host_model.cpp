/*
 * Gives bounds-checked access to key records, looks up macros and installs an edited macro list as
 * the new library. The commit first builds the array it will install and only then changes
 * records, flags and buttons. No function here takes a lock, so calls on one model must not
 * overlap.
 */
#include "hostmodel/host_model.h"

#include <new>

namespace vardex::hostmodel {

std::optional<KeyAssignment> ReadRecord(HostModel& model, int profile, int row) {
  // Tells an unknown profile or row apart from an unassigned key, as the table gives a zero record
  // for both.
  if (RecordNumber(profile, row) < 0) return std::nullopt;
  return model.table.Record(profile, row);
}

bool WriteRecord(HostModel& model, int profile, int row, const KeyAssignment& record) {
  if (RecordNumber(profile, row) < 0) return false;
  return model.table.SetRecord(profile, row, record);
}

int MacroPositionLocked(HostModel& model, uint16_t id) { return model.macros.Position(id); }

uint16_t MacroIdAtPositionLocked(HostModel& model, long long position) {
  return model.macros.IdAtPosition(position);
}

std::vector<MacroRecord> CopyMacrosForEditor(HostModel& model) {
  return model.macros.CopyForEditor();
}

namespace {

// The library array the commit installs: a copy of working with the new flags cleared, made
// before anything changes so that running out of memory (nullopt) leaves everything as it was.
std::optional<std::vector<MacroRecord>> NewLibraryArray(const std::vector<MacroRecord>& working) {
  try {
    std::vector<MacroRecord> records(working);
    for (MacroRecord& macro : records) macro.newFlag = 0;
    return records;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace

bool CommitMacroList(HostModel& model, std::vector<MacroRecord>& working, KeyButtonPanel* panel,
                     const keys::LanguageTexts& texts, int currentProfile) {
  if (working.size() > kMacroLibraryMax) return false;
  std::optional<std::vector<MacroRecord>> records = NewLibraryArray(working);
  if (!records) return false;
  // The reconcile step gets the working list with its new flags still set; they are cleared only
  // afterwards.
  ReconcileMacroRecords(model.table, working, [&](int number, MacroRecordChange change) {
    if (panel == nullptr) return;
    if (change == MacroRecordChange::ResetToDefault)
      ResetKeyTooltip(*panel, texts, number, currentProfile);
    panel->EnableApply();
  });
  // Must come before Install, while the model still holds the old library to compare with. The
  // flag is only raised here, so a later commit that keeps positions does not cancel a pending
  // rewrite.
  if (!KeepsMacroPositions(model.macros.Records(), working)) model.macroNumberingChanged = true;
  for (MacroRecord& macro : working) macro.newFlag = 0;
  model.macros.Install(std::move(*records));
  return true;
}

}  // namespace vardex::hostmodel
