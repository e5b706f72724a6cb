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
  };
  return kCommands;
}

}  // namespace vardex::ctl
