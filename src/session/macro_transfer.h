// Macros moved between the keyboard and files without the windows (vardexctl macro import,
// delete): the checks an imported macro passes and how it joins the keyboard's macro library.
//
// A file is written by hand or by a script, not typed into the editor at that moment, so where
// the macro editor clamps a value or drops a step, an import refuses the whole file and names
// the macro and the step.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_link.h"
#include "device/result_codes.h"
#include "hostmodel/host_model.h"
#include "hostmodel/macro_record.h"
#include "session/key_actions.h"

namespace vardex::session {

// The macros the keyboard holds, read from its macro area (ids by position, names generated when
// the keyboard keeps none). result is the failing read's code; parsed is false when the area
// holds an image that does not parse.
struct KeyboardMacros {
  std::vector<hostmodel::MacroRecord> macros;
  device::DeviceResult result = device::DeviceResult::Ok;
  bool parsed = true;
};
KeyboardMacros ReadKeyboardMacros(device::DeviceLink& link, const keys::LanguageTexts& texts);

// One step as a file gives it: a key name (as KeyNames reads it), "press" or "release", and the
// delay in milliseconds to the next step.
struct ImportedStep {
  std::string key;
  std::string action;
  int64_t delay = 0;
};
// One macro as a file gives it (name in UTF-8).
struct ImportedMacro {
  std::string name;
  int64_t cycles = 1;
  std::vector<ImportedStep> steps;
};

struct CheckedMacros {
  std::vector<hostmodel::MacroRecord> macros;  // in file order; ids not yet given
  std::string error;                           // the first violation, empty when none
};
// The limits of the macro editor and library: 1..100 macros, names of 1..249 characters without
// a zero character and unique in the file, cycles 1..255, at most 4000 steps, keys the keyboard
// plays back as themselves (no multimedia key, as the recorder takes none), delays 0..40000 ms in
// steps of 10.
CheckedMacros CheckImportedMacros(std::span<const ImportedMacro> macros, const KeyNames& names);

// The library after an import: a macro named as one of the library replaces its cycles and steps
// in place (same id, same position, so keys that play it keep playing it); the others are
// appended with the lowest free ids. Empty error on success; a message when the library would
// hold more than 100 macros.
struct MergedMacros {
  std::vector<hostmodel::MacroRecord> list;
  std::string error;
};
MergedMacros MergeImportedMacros(std::span<const hostmodel::MacroRecord> library,
                                 std::span<const hostmodel::MacroRecord> imported);

// Installs list as model's library the way the key editor commits its macro list: keys whose
// macro is gone return to Default (every profile), and a move of macros makes the next write
// rewrite every profile's key map.
bool CommitMacros(hostmodel::HostModel& model, std::vector<hostmodel::MacroRecord> list,
                  const keys::LanguageTexts& texts, int profile);

// Deletes the macro FindMacroByName finds for name, committed as above; when a key of any
// profile played it, macroDeletedInUse is set as the macro editor sets it. Returns how many key
// records played it, or -1 when no macro has that name.
int DeleteMacroNamed(hostmodel::HostModel& model, std::string_view name,
                     const keys::LanguageTexts& texts, int profile);

}  // namespace vardex::session
