// HostModel: the host model of a program: what every key does in every profile, the text slots,
// the macro library, the device snapshot and the flags that make the next write rewrite every
// profile.
//
// A plain value with one owner thread and no lock: the utility's keyboard session owns its model on
// the user-interface thread and gives a keyboard job a copy of it, taken before the job is queued
// and installed back when the job has ended; command-line tools own theirs on their one thread.
// Nothing here is global.
#pragma once

#include <optional>
#include <vector>

#include "hostmodel/assignment_strings.h"
#include "hostmodel/assignment_table.h"
#include "hostmodel/device_snapshot.h"
#include "hostmodel/key_button_text.h"
#include "hostmodel/macro_library.h"
#include "keys/language_texts.h"

namespace vardex::hostmodel {

struct HostModel {
  AssignmentTable table = AssignmentTable::MakeDefault();
  AssignmentStrings strings;
  MacroLibrary macros;
  DeviceSnapshot snapshot;
  // Set by the macro editor when it deletes a stored macro that a key record uses; the keyboard
  // writer then rewrites the key maps of all profiles, and clears it after every write.
  bool macroDeletedInUse = false;
  // Set by a commit of the macro list that moved a macro the keyboard may know off its position
  // (any deletion); the keyboard's key maps name macros by position, so the next write rewrites
  // the key maps of all profiles, and only a successful write clears it.
  bool macroNumberingChanged = false;
};

// Record access. nullopt / false for a profile outside 0..3 (the keyboard has not
// reported its profile) or a row outside 0..511.
std::optional<KeyAssignment> ReadRecord(HostModel& model, int profile, int row);
bool WriteRecord(HostModel& model, int profile, int row, const KeyAssignment& record);

// The macro-library part of MacroPosition/name/id lookups.
int MacroPositionLocked(HostModel& model, uint16_t id);
uint16_t MacroIdAtPositionLocked(HostModel& model, long long position);
std::vector<MacroRecord> CopyMacrosForEditor(HostModel& model);

// Commit of the key editor's working list (the caller has saved the chosen macro into it first):
// reconciles the 2048 key records with the list (macro_library.h, reconcileMacroRecords), resets
// the tooltip of every reset record's button in currentProfile and enables Apply for every
// change, clears the new flags (in working too) and installs the list as the library, setting
// macroNumberingChanged when a macro of the old library is not at its position any more. When panel
// is null the button updates are skipped. False, library and records unchanged, when the new
// array cannot be allocated or working holds more than 100 records.
bool CommitMacroList(HostModel& model, std::vector<MacroRecord>& working, KeyButtonPanel* panel,
                     const keys::LanguageTexts& texts, int currentProfile);

}  // namespace vardex::hostmodel
