// Command line of vardex-kbsim.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kbsim/sim_model.h"

namespace vardex::kbsim::app {

struct ServeOptions {
  SimModel model = kSimModel126;
  std::string busDir;       // --bus, else $VARDEX_VHID_DIR
  std::string stateFile;    // --state, empty: memory only
  std::string controlPath;  // --control, empty: no control socket
  int bootloaderDelayMs = 2000;
  int latencyMs = 0;
};

struct CtlOptions {
  std::string controlPath;
  std::string request;  // the words joined by blanks
};

struct ParsedCommandLine {
  enum class Mode { Serve, Ctl, Help, Error } mode = Mode::Serve;
  ServeOptions serve;
  CtlOptions ctl;
  std::string error;
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args,
                                   const char* vhidDirFromEnvironment);
const char* UsageText();

}  // namespace vardex::kbsim::app
