// MacroLibrary: the host's list of recorded macros, in the order the user sees them and the
// keyboard numbers them (key map entry 05 01 n plays the macro at 0-based position n).
//
// Id rules: ids are 1..100 and unique in the library; a new macro takes the lowest id its list
// does not use (ids are reused after a delete); macros read back from the keyboard get
// id = position + 1; a key record names a macro by the low 16 bits of its value, 0 naming none.
//
// The library does not lock: it lives in the host model, which has one owner thread. The tooltip
// builder reads names without the lock, on the user-interface thread, which is also the only
// writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "hostmodel/assignment_table.h"
#include "hostmodel/macro_record.h"

namespace vardex::hostmodel {

// The first macro with that id in list order; nullptr when none.
const MacroRecord* FindMacro(std::span<const MacroRecord> list, uint16_t id);
// MacroPosition over a list: the 0-based position of the first macro with that id, or 0 when none
// has it (so a key whose macro is gone plays macro 0, as the keyboard writer always did).
int MacroPosition(std::span<const MacroRecord> list, uint16_t id);
// True when every macro of before is at the same position in after, with the same id and not
// new (a new macro with a reused id is another macro). Appending keeps the positions; deleting,
// reordering or replacing does not.
bool KeepsMacroPositions(std::span<const MacroRecord> before, std::span<const MacroRecord> after);
// The lowest id 1..100 no macro of the list uses; 0 when all 100 are used.
uint16_t LowestFreeMacroId(std::span<const MacroRecord> list);

class MacroLibrary {
 public:
  size_t Count() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  std::span<const MacroRecord> Records() const { return records_; }

  // MacroPosition(id): see macroPosition().
  int Position(uint16_t id) const { return MacroPosition(records_, id); }
  // Name of the first macro with that id; empty when none.
  std::u16string_view NameById(uint16_t id) const;
  // Id of the macro at a 0-based position; 0 for a negative or too large position.
  uint16_t IdAtPosition(long long position) const;
  // Copy for the editor: every record, with its new flag cleared.
  std::vector<MacroRecord> CopyForEditor() const;

  // FreeMacroLibrary: release the records; the count becomes 0.
  void Free() {
    records_.clear();
    records_.shrink_to_fit();
  }
  // Installs records as they come (profile file loader, commit). False, library unchanged, for
  // more than kMacroLibraryMax records.
  bool Install(std::vector<MacroRecord> records);

 private:
  std::vector<MacroRecord> records_;
};

// What the commit did to one key record (reported for the key-button updates).
enum class MacroRecordChange {
  AssignedFirstMacro,  // a Macro record with value 0 got the id of the first working record
  ResetToDefault,      // its macro is gone or its id now names a new macro: kind became Default
};

// The commit's reconciliation of the key records with the working list: visits all 2048 records
// of kind Macro. Value 0 with a non-empty working
// list: value = id of the first working record. Otherwise, when no working record has the low 16
// bits of the value as id, or the first that has it is new (the id was reused since the last
// commit): kind = Default. onChange (may be empty) hears every change with the record number.
using MacroRecordChangeHandler = std::function<void(int recordNumber, MacroRecordChange change)>;
void ReconcileMacroRecords(AssignmentTable& table, std::span<const MacroRecord> working,
                           const MacroRecordChangeHandler& onChange);

}  // namespace vardex::hostmodel
