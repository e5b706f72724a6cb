// vardexctl: the command-line front end of the configuration core.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "commands.h"
#include "ctl_context.h"
#include "session/tray_instance.h"

namespace vardex::ctl {
namespace {

void PrintUsage(std::FILE* out) {
  std::fputs(
      "usage: vardexctl [--trace] [--json] [--profile N] COMMAND [ARGS...]\n"
      "\n"
      "Talks to a Vardex Tolmar keyboard over hidraw, or over the virtual HID bus named by\n"
      "VARDEX_VHID_DIR.\n"
      "\n"
      "options:\n"
      "  --trace      print every report written (\"> \") and read (\"< \") on stderr\n"
      "  --json       machine-readable output where a command offers it\n"
      "  --profile N  on-board profile 0..2 addressed by record and colour commands (default 0)\n"
      "\n"
      "commands:\n",
      out);
  for (const CommandEntry& entry : Commands()) {
    std::fprintf(out, "  %-10.*s %.*s\n", static_cast<int>(entry.name.size()), entry.name.data(),
                 static_cast<int>(entry.usage.size()), entry.usage.data());
  }
  std::fputs("\nexit codes: 0 success, 1 failure, 2 no keyboard found, 64 usage error\n", out);
}

// Splits the command line into global options, the command name and its arguments.
// Returns the command name, or an empty string on a usage error.
std::string ParseArgs(int argc, char** argv, CtlArgs& args) {
  std::string command;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--trace") {
      args.trace = true;
    } else if (arg == "--json") {
      args.json = true;
    } else if (arg == "--profile" || arg.starts_with("--profile=")) {
      std::string_view value;
      if (arg == "--profile") {
        if (i + 1 >= argc) return {};
        value = argv[++i];
      } else {
        value = arg.substr(10);
      }
      args.profile = ParseProfileNumber(value);
      if (!args.profile) {
        std::fprintf(stderr, "vardexctl: --profile takes 0, 1 or 2\n");
        return {};
      }
    } else if (arg.starts_with("--") && arg.size() > 2) {
      args.flags.emplace_back(arg);
    } else if (command.empty()) {
      command = arg;
    } else {
      args.positional.emplace_back(arg);
    }
  }
  return command;
}

// The tray utility keeps its own copy of the keyboard's configuration; after a change made here
// it is asked to read the keyboard again (it waits while it has unapplied edits of its own).
void TellTrayUtility() {
  if (vardex::session::RequestTrayReload() == vardex::session::ReloadRequest::NotAnswered) {
    std::fprintf(stderr,
                 "vardexctl: the running vardex-tolmar did not take the request to read the "
                 "keyboard again; open its window to see the keyboard's settings\n");
  }
}

}  // namespace
}  // namespace vardex::ctl

int main(int argc, char** argv) {
  using namespace vardex::ctl;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h" || arg == "help") {
      PrintUsage(stdout);
      return kExitOk;
    }
  }
  CtlArgs args;
  const std::string command = ParseArgs(argc, argv, args);
  if (command.empty()) {
    PrintUsage(stderr);
    return kExitUsage;
  }
  for (const CommandEntry& entry : Commands()) {
    if (entry.name == command) {
      CtlContext context(std::move(args));
      const int code = entry.run(context);
      if (code == kExitOk && context.ConfigurationWritten()) TellTrayUtility();
      return code;
    }
  }
  std::fprintf(stderr, "vardexctl: unknown command '%s'\n", command.c_str());
  PrintUsage(stderr);
  return kExitUsage;
}
