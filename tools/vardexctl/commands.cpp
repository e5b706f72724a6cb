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
  };
  return kCommands;
}

}  // namespace vardex::ctl
