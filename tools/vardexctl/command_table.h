// The one description of vardexctl's commands: what each takes and prints. The parser, the help
// text, the manual page and the bash completion are all made from it, so they cannot drift.
// Standard library only (the documentation generator links it without the rest).
#pragma once

#include <span>
#include <string_view>

namespace vardex::ctl {

// Exit codes, as the manual page documents them.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the keyboard refused or a transfer failed
inline constexpr int kExitNoKeyboard = 2;
inline constexpr int kExitBadInput = 3;      // a bad file or input; nothing was written
inline constexpr int kExitNoPermission = 4;  // the keyboard is there but may not be opened
inline constexpr int kExitUsage = 64;

struct ExitCodeDoc {
  int code;
  std::string_view meaning;
};
std::span<const ExitCodeDoc> ExitCodeDocs();

struct OptionDoc {
  std::string_view name;   // "--lighting"
  std::string_view value;  // "PATH"; empty for a flag
  std::string_view help;
};

// Options every command takes, before or after the command's name.
std::span<const OptionDoc> GlobalOptions();

struct CommandDoc {
  std::string_view name;       // "key set": a command word and its sub-command
  std::string_view arguments;  // synopsis of the positional arguments, "" for none
  int minArgs;
  int maxArgs;               // -1: no limit
  std::string_view summary;  // one line
  std::string_view details;  // sentences for help and the manual page; may be empty
  std::span<const OptionDoc> options;
  std::string_view names;    // the names the command accepts, one per line; may be empty
  std::string_view example;  // one command line per line
  std::string_view json;     // the --json output, one example line; "" when none
};

std::span<const CommandDoc> CommandDocs();
const CommandDoc* FindCommandDoc(std::string_view name);
// The command words that only group sub-commands ("key", "macro").
bool IsCommandGroup(std::string_view word);

}  // namespace vardex::ctl
