// vardexctl: the command-line front end of the configuration core.
#include <cstdio>
#include <cstdlib>
#include <optional>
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
      "  --profile N  on-board profile 0..2 addressed by record and colour commands (default 0;\n"
      "               keys, key set and defaults: the keyboard's active profile)\n"
      "  --version    print the version\n"
      "\n"
      "commands:\n",
      out);
  for (const CommandEntry& entry : Commands()) {
    std::fprintf(out, "  %-12.*s %.*s\n", static_cast<int>(entry.name.size()), entry.name.data(),
                 static_cast<int>(entry.usage.size()), entry.usage.data());
  }
  std::fputs(
      "\n"
      "ACTION (key set): default, disabled, stop-macro, key:NAME, mouse:left|right|middle|\n"
      "  wheel-up|wheel-down, media:NAME, function:1..11, macro:NAME[*CYCLES]. Keys and\n"
      "  multimedia keys are named as 'vardexctl keys' prints them (letter case ignored), or by\n"
      "  id (0x01e).\n"
      "\n"
      "exit codes:\n"
      "  0   done\n"
      "  1   the keyboard refused or failed (the result code is named), or the updater did not\n"
      "      start\n"
      "  2   no keyboard found\n"
      "  3   bad file or input (nothing was written)\n"
      "  64  usage error\n",
      out);
}

// The option of kValueOptions that arg gives ("--backup" or "--backup=FILE").
std::optional<std::string_view> ValueOption(std::string_view arg) {
  for (const std::string_view option : kValueOptions) {
    if (arg == option ||
        (arg.starts_with(option) && arg.size() > option.size() && arg[option.size()] == '=')) {
      return option;
    }
  }
  return std::nullopt;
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
    } else if (const auto option = ValueOption(arg)) {
      std::string value;
      if (arg.size() > option->size()) {
        value = arg.substr(option->size() + 1);
      } else if (i + 1 < argc) {
        value = argv[++i];
      } else {
        std::fprintf(stderr, "vardexctl: %.*s needs a value\n", static_cast<int>(option->size()),
                     option->data());
        return {};
      }
      args.values[std::string(*option)] = std::move(value);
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

// The command named by the command word, or by it and the first argument ("key set"); that
// argument is then taken off the arguments.
const CommandEntry* FindCommand(const std::string& command, CtlArgs& args) {
  for (const CommandEntry& entry : Commands()) {
    if (entry.name == command) return &entry;
    const size_t space = entry.name.find(' ');
    if (space == std::string_view::npos || entry.name.substr(0, space) != command) continue;
    if (!args.positional.empty() && entry.name.substr(space + 1) == args.positional[0]) {
      args.positional.erase(args.positional.begin());
      return &entry;
    }
  }
  return nullptr;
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
    if (arg == "--help" || arg == "-h" || (i == 1 && arg == "help")) {
      PrintUsage(stdout);
      return kExitOk;
    }
    if (arg == "--version") {
      std::printf("vardexctl %s\n", VARDEX_VERSION);
      return kExitOk;
    }
  }
  CtlArgs args;
  const std::string command = ParseArgs(argc, argv, args);
  if (command.empty()) {
    PrintUsage(stderr);
    return kExitUsage;
  }
  if (const CommandEntry* entry = FindCommand(command, args)) {
    CtlContext context(std::move(args));
    const int code = entry->run(context);
    if (code == kExitOk && context.ConfigurationWritten()) TellTrayUtility();
    return code;
  }
  std::fprintf(stderr, "vardexctl: unknown command '%s%s%s'\n", command.c_str(),
               args.positional.empty() ? "" : " ",
               args.positional.empty() ? "" : args.positional[0].c_str());
  PrintUsage(stderr);
  return kExitUsage;
}
