#include "commands.h"

#include <array>

namespace vardex::ctl {

std::span<const CommandEntry> Commands() {
  static constexpr std::array kCommands{
      CommandEntry{"devices", "list the supported keyboard interfaces found", RunDevices},
      CommandEntry{"info", "model, key count, active profile, macro capacity, effects", RunInfo},
      CommandEntry{"profile", "[N]: print the active profile, or make N active", RunProfile},
      CommandEntry{"lighting", "print the lighting records, or 'set FIELD=VALUE...'", RunLighting},
      CommandEntry{"rate", "N: write report-rate code N (0..3) of --profile", RunRate},
      CommandEntry{"keycolour", "INDEX #rrggbb: light one key of --profile", RunKeyColour},
      CommandEntry{"check", "FILE: check a profile file's format", RunCheck},
      CommandEntry{"show", "FILE: the records and macros of a profile file (--json)", RunShow},
      CommandEntry{"backup", "FILE: save the keyboard's key maps and macros as a profile file",
                   RunBackup},
      CommandEntry{"restore", "FILE: send a profile file to the keyboard (all profiles)",
                   RunRestore},
      CommandEntry{"defaults", "reset the key assignments of --profile (--lighting: lighting too)",
                   RunDefaults},
      CommandEntry{"keys", "what every key of --profile does (--json: also ready for key set)",
                   RunKeys},
      CommandEntry{"key set", "KEY ACTION [KEY ACTION...]: change keys of --profile, one write",
                   RunKeySet},
      CommandEntry{"macro list", "the keyboard's macros (--json)", RunMacroList},
      CommandEntry{"macro show", "NAME: the steps of one macro (--json: as export writes it)",
                   RunMacroShow},
      CommandEntry{"macro export", "NAME|--all: macros as JSON for macro import", RunMacroExport},
      CommandEntry{"macro import", "FILE: add or replace macros from a JSON file", RunMacroImport},
      CommandEntry{"macro delete", "NAME: delete a macro; keys that played it return to default",
                   RunMacroDelete},
      CommandEntry{"update", "--updater PATH [--backup FILE]: hand the keyboard to an updater",
                   RunUpdate},
      CommandEntry{"app-profile", "list|add|remove|move|fallback|on|off: application profiles",
                   RunAppProfile},
  };
  return kCommands;
}

}  // namespace vardex::ctl
