/*
 * Looks up the function that runs a command by its complete name, in a table fixed at compile time
 * and searched from the top. "key set" is one entry, so "key" alone finds nothing and gives
 * nullptr.
 */
#include "commands.h"

#include <array>
#include <utility>

namespace vardex::ctl {

CommandFn FindCommandFn(std::string_view name) {
  // The size is spelled out: a 24th entry would not compile, and a removed one would leave an
  // empty name paired with a null function.
  static constexpr std::array<std::pair<std::string_view, CommandFn>, 23> kRun{{
      {"devices", RunDevices},
      {"info", RunInfo},
      {"profile", RunProfile},
      {"lighting", RunLighting},
      {"lighting set", RunLightingSet},
      {"rate", RunRate},
      {"keycolour", RunKeyColour},
      {"check", RunCheck},
      {"show", RunShow},
      {"backup", RunBackup},
      {"restore", RunRestore},
      {"defaults", RunDefaults},
      {"keys", RunKeys},
      {"key set", RunKeySet},
      {"macro list", RunMacroList},
      {"macro show", RunMacroShow},
      {"macro export", RunMacroExport},
      {"macro import", RunMacroImport},
      {"macro delete", RunMacroDelete},
      {"repair", RunRepair},
      {"update", RunUpdate},
      {"names", RunNames},
      {"app-profile", RunAppProfile},
  }};
  for (const auto& [commandName, run] : kRun) {
    if (commandName == name) return run;
  }
  return nullptr;
}

}  // namespace vardex::ctl
