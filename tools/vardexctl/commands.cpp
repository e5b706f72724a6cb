#include "commands.h"

#include <array>

namespace vardex::ctl {

std::span<const CommandEntry> Commands() {
  static constexpr std::array kCommands{
      CommandEntry{"devices", "list the supported keyboard interfaces found", RunDevices},
      CommandEntry{"info", "model, key count, active profile, macro capacity, effects", RunInfo},
  };
  return kCommands;
}

}  // namespace vardex::ctl
