// The table of vardexctl commands. Each command lives in its own cmd_<name>.cpp and is listed
// once in commands.cpp. A name of two words ("key set") is a command word and its first argument.
#pragma once

#include <span>
#include <string_view>

#include "ctl_context.h"

namespace vardex::ctl {

using CommandFn = int (*)(CtlContext& context);

struct CommandEntry {
  std::string_view name;
  std::string_view usage;  // one line for --help
  CommandFn run;
};

std::span<const CommandEntry> Commands();

int RunDevices(CtlContext& context);
int RunInfo(CtlContext& context);
int RunProfile(CtlContext& context);
int RunLighting(CtlContext& context);
int RunRate(CtlContext& context);
int RunKeyColour(CtlContext& context);
int RunCheck(CtlContext& context);
int RunShow(CtlContext& context);
int RunBackup(CtlContext& context);
int RunRestore(CtlContext& context);
int RunDefaults(CtlContext& context);
int RunKeys(CtlContext& context);
int RunKeySet(CtlContext& context);
int RunMacroList(CtlContext& context);
int RunMacroShow(CtlContext& context);
int RunMacroExport(CtlContext& context);
int RunMacroImport(CtlContext& context);
int RunMacroDelete(CtlContext& context);
int RunUpdate(CtlContext& context);
int RunAppProfile(CtlContext& context);  // cmd_app_profile.cpp

}  // namespace vardex::ctl
