// vardexctl app-profile: lists and edits the application profiles file that the tray utility
// follows (session/app_rules.h), then asks a running tray utility to read it again.
//
//   app-profile list                    the switch, the fallback and the numbered rules (--json)
//   app-profile add APP PROFILE [TITLE] a rule at the end: APP's windows (TITLE: only those
//                                       whose title holds it) take on-board profile 1..3
//   app-profile remove N|APP            rule number N, or every rule of APP
//   app-profile move N up|down|M        rule N one place up or down, or to place M
//   app-profile fallback 1|2|3|keep     the profile when no rule matches; keep: leave it
//   app-profile on|off                  the switch
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace vardex::ctl {

struct AppProfileOutcome {
  int exitCode = 0;
  bool written = false;  // the file changed: the tray utility is to read it again
};

// args: the words after "app-profile", already split. Prints to out and err; touches nothing but
// rulesFile.
AppProfileOutcome RunAppProfileCommand(const std::vector<std::string>& args, bool json,
                                       const std::filesystem::path& rulesFile, std::FILE* out,
                                       std::FILE* err);

}  // namespace vardex::ctl
