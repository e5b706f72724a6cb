// The table of vardexctl commands. Each command lives in its own cmd_<name>.cpp and is listed
// once in commands.cpp.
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

}  // namespace vardex::ctl
