// The run function of every vardexctl command. Each command lives in its own cmd_<name>.cpp; what
// it takes and prints is described once in command_table.cpp.
#pragma once

#include <string_view>

#include "ctl_context.h"

namespace vardex::ctl {

using CommandFn = int (*)(CtlContext& context);

// The run function of a command of the table ("key set"); nullptr for other names.
CommandFn FindCommandFn(std::string_view name);

int RunDevices(CtlContext& context);
int RunInfo(CtlContext& context);
int RunProfile(CtlContext& context);
int RunLighting(CtlContext& context);
int RunLightingSet(CtlContext& context);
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
int RunRepair(CtlContext& context);  // cmd_repair.cpp
int RunNames(CtlContext& context);
int RunAppProfile(CtlContext& context);  // cmd_app_profile.cpp

}  // namespace vardex::ctl
