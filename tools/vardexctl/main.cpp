// vardexctl: the command-line front end of the configuration core. The arguments are parsed by
// CLI11 from the command table (command_table.cpp); every mistake in them ends with exit code 64
// and a one-line hint on stderr, before the keyboard is asked anything.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_table.h"
#include "commands.h"
#include "ctl_context.h"
#include "help_text.h"
#include "interrupted_write_note.h"
#include "keys/linux_key_names.h"
#include "platform/os/log.h"
#include "session/interrupted_write.h"
#include "session/tray_instance.h"

namespace vardex::ctl {
namespace {

struct Parsed {
  CtlArgs args;
  bool help = false;
  bool version = false;
  std::string profileText;
  std::string namesText;
  bool profileGiven = false;
  bool namesGiven = false;
  std::map<std::string, bool> flags;  // the commands' own flags
  std::map<std::string, std::string> values;
  std::vector<CLI::Option*> valueOptions;  // to tell which values were given
  std::vector<std::string> positional;
};

// The options every command takes, so that they may follow the command's name too.
void AddGlobalOptions(CLI::App& app, Parsed& parsed) {
  app.add_flag("--json", parsed.args.json);
  app.add_flag("--trace", parsed.args.trace);
  app.add_flag("--verbose", parsed.args.verbose);
  app.add_flag("-h,--help", parsed.help);
  app.add_flag("--version", parsed.version);
  app.add_option_function<std::string>("--profile", [&parsed](const std::string& value) {
    parsed.profileText = value;
    parsed.profileGiven = true;
  });
  app.add_option_function<std::string>("--names", [&parsed](const std::string& value) {
    parsed.namesText = value;
    parsed.namesGiven = true;
  });
}

CLI::App* AddCommand(CLI::App& parent, std::string_view word, const CommandDoc& doc,
                     Parsed& parsed) {
  CLI::App* sub = parent.add_subcommand(std::string(word));
  sub->set_help_flag();
  AddGlobalOptions(*sub, parsed);
  for (const OptionDoc& option : doc.options) {
    const std::string name(option.name);
    if (option.value.empty()) {
      sub->add_flag(name, parsed.flags[name]);
    } else {
      parsed.valueOptions.push_back(sub->add_option(name, parsed.values[name]));
    }
  }
  if (doc.maxArgs != 0) {
    // The arguments a command needs are taken before a word is looked up as a command, so that
    // "show info" shows a file named info. Too few is reported by CheckParsed, after --help.
    auto* positional = sub->add_option("arguments", parsed.positional);
    positional->expected(doc.minArgs,
                         doc.maxArgs < 0 ? CLI::detail::expected_max_vector_size : doc.maxArgs);
  }
  return sub;
}

// Builds the parser: a sub-command per command word, "key set" as "set" of "key".
void BuildParser(CLI::App& app, Parsed& parsed) {
  app.set_help_flag();
  // One command per line: once it is parsed, no later word is taken for another command, so
  // "check info" checks a file named info.
  app.require_subcommand(0, 1);
  AddGlobalOptions(app, parsed);
  std::map<std::string, CLI::App*, std::less<>> words;
  for (const CommandDoc& doc : CommandDocs()) {
    const size_t space = doc.name.find(' ');
    if (space == std::string_view::npos) {
      words[std::string(doc.name)] = AddCommand(app, doc.name, doc, parsed);
      continue;
    }
    const std::string group(doc.name.substr(0, space));
    CLI::App*& parent = words[group];
    if (parent == nullptr) {
      parent = app.add_subcommand(group);
      parent->set_help_flag();
      parent->require_subcommand(0, 1);
      AddGlobalOptions(*parent, parsed);
    }
    AddCommand(*parent, doc.name.substr(space + 1), doc, parsed);
  }
}

// The command named by the sub-commands that were parsed ("key set"), or "".
std::string ParsedCommand(CLI::App& app) {
  std::string name;
  CLI::App* level = &app;
  for (;;) {
    const auto subs = level->get_subcommands();
    if (subs.empty()) return name;
    level = subs.front();
    name += (name.empty() ? "" : " ") + level->get_name();
  }
}

std::vector<std::string> KnownOptions(std::string_view command) {
  std::vector<std::string> names;
  for (const OptionDoc& option : GlobalOptions()) names.emplace_back(option.name);
  if (const CommandDoc* doc = FindCommandDoc(command)) {
    for (const OptionDoc& option : doc->options) names.emplace_back(option.name);
  }
  return names;
}

int UsageError(const std::string& message, const std::string& command) {
  const std::string see = command.empty() ? "vardexctl --help" : "vardexctl help " + command;
  std::fprintf(stderr, "vardexctl: %s (see '%s')\n", message.c_str(), see.c_str());
  return kExitUsage;
}

std::string Nearest(const std::string& word, const std::vector<std::string>& candidates) {
  const auto nearest = keys::NearestNames(word, candidates, 1);
  return nearest.empty() ? std::string() : "; did you mean '" + nearest.front() + "'?";
}

std::vector<std::string> CommandWords() {
  std::vector<std::string> words;
  for (const CommandDoc& doc : CommandDocs()) {
    const std::string word(doc.name.substr(0, doc.name.find(' ')));
    if (words.empty() || words.back() != word) words.push_back(word);
  }
  return words;
}

// The words CLI11 left over: the first one names the mistake.
int ExtrasError(CLI::App& app, const std::string& command) {
  const std::vector<std::string> extras = app.remaining(true);
  const std::string first = extras.empty() ? std::string() : extras.front();
  if (first.size() > 1 && first[0] == '-') {
    return UsageError("unknown option '" + first + "'" + Nearest(first, KnownOptions(command)),
                      command);
  }
  if (command.empty()) {
    return UsageError("unknown command '" + first + "'" + Nearest(first, CommandWords()), "");
  }
  if (IsCommandGroup(command)) {
    return UsageError("unknown " + command + " sub-command '" + first + "'", command);
  }
  return UsageError(command + " takes no further argument '" + first + "'", command);
}

// Usage errors that CLI11 cannot see: a group without its sub-command, too few arguments, an
// option value out of range. Returns kExitOk when the command line is good.
int CheckParsed(Parsed& parsed, const std::string& command) {
  if (parsed.profileGiven) {
    parsed.args.profile = ParseProfileNumber(parsed.profileText);
    if (!parsed.args.profile) return UsageError("--profile takes 0, 1 or 2", command);
  }
  if (parsed.namesGiven) {
    if (parsed.namesText == "evdev") {
      parsed.args.names = session::KeyNameStyle::Evdev;
    } else if (parsed.namesText != "own") {
      return UsageError("--names takes own or evdev", command);
    }
  }
  if (command.empty()) return UsageError("a command is needed", "");
  if (IsCommandGroup(command)) {
    std::string subs;
    for (const CommandDoc& doc : CommandDocs()) {
      if (doc.name.starts_with(command + " ")) {
        subs += (subs.empty() ? "" : ", ") + std::string(doc.name.substr(command.size() + 1));
      }
    }
    return UsageError(command + " needs a sub-command: " + subs, command);
  }
  const CommandDoc* doc = FindCommandDoc(command);
  if (static_cast<int>(parsed.positional.size()) < doc->minArgs) {
    return UsageError(command + " needs " + std::string(doc->arguments), command);
  }
  return kExitOk;
}

// vardexctl [OPTIONS] help [COMMAND [SUB-COMMAND]].
int PrintHelp(const std::vector<std::string>& words) {
  std::string name;
  for (const std::string& word : words) name += (name.empty() ? "" : " ") + word;
  if (name.empty()) {
    std::fputs(GlobalHelp().c_str(), stdout);
    return kExitOk;
  }
  const std::string help = CommandHelp(name);
  if (help.empty()) {
    return UsageError("no command is named '" + name + "'" + Nearest(name, CommandWords()), "");
  }
  std::fputs(help.c_str(), stdout);
  return kExitOk;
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

void LogToStderr() {
  platform::os::SetLogSink(
      [](platform::os::LogArea area, platform::os::LogLevel, std::string_view line) {
        const std::string_view name = platform::os::LogAreaName(area);
        std::fprintf(stderr, "vardexctl: [%.*s] %.*s\n", static_cast<int>(name.size()), name.data(),
                     static_cast<int>(line.size()), line.data());
      });
}

// The words after "help" when it is the command ("vardexctl [OPTIONS] help key set"): CLI11 would
// take "key" for a command of its own.
std::optional<std::vector<std::string>> HelpWords(int argc, char** argv) {
  int i = 1;
  while (i < argc && argv[i][0] == '-' && std::string_view(argv[i]) != "--") {
    const std::string_view option(argv[i]);
    i += option == "--profile" || option == "--names" ? 2 : 1;
  }
  if (i >= argc || std::string_view(argv[i]) != "help") return std::nullopt;
  std::vector<std::string> words;
  bool helpFlag = false;  // "help --help": the help of help
  for (++i; i < argc; ++i) {
    const std::string_view word(argv[i]);
    helpFlag = helpFlag || word == "--help" || word == "-h";
    if (word[0] != '-') words.emplace_back(word);
  }
  if (words.empty() && helpFlag) words.emplace_back("help");
  return words;
}

int Run(int argc, char** argv) {
  if (const auto words = HelpWords(argc, argv)) {
    if (words->size() > 2) return UsageError("help takes at most COMMAND SUB-COMMAND", "help");
    return PrintHelp(*words);
  }
  CLI::App app("vardexctl", "vardexctl");
  Parsed parsed;
  BuildParser(app, parsed);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ExtrasError&) {
    return ExtrasError(app, ParsedCommand(app));
  } catch (const CLI::ParseError& error) {
    std::string message = error.what();
    if (!message.empty()) message[0] = static_cast<char>(std::tolower(message[0]));
    return UsageError(message, ParsedCommand(app));
  }
  std::string command = ParsedCommand(app);
  if (command == "help") return PrintHelp(parsed.positional);
  if (parsed.help)
    return PrintHelp(command.empty() ? std::vector<std::string>{}
                                     : std::vector<std::string>{command});
  if (parsed.version) {
    std::printf("vardexctl %s\n", VARDEX_VERSION);
    return kExitOk;
  }
  if (const int code = CheckParsed(parsed, command); code != kExitOk) return code;
  for (const auto& [name, given] : parsed.flags) {
    if (given) parsed.args.flags.push_back(name);
  }
  for (const CLI::Option* option : parsed.valueOptions) {
    if (option->count() > 0) {
      const std::string name = option->get_name();
      parsed.args.values[name] = parsed.values[name];
    }
  }
  parsed.args.positional = std::move(parsed.positional);
  if (parsed.args.verbose) LogToStderr();
  // A write cut short earlier is told on every command; one this command leaves, after it.
  const std::filesystem::path userData = CtlUserDataFolder();
  const bool pendingBefore = session::InterruptedWriteState(userData) != session::JournalRead::None;
  if (pendingBefore && command != "repair") NoteInterruptedWrite(userData, false);
  CtlContext context(std::move(parsed.args));
  const int code = FindCommandFn(command)(context);
  if (code == kExitOk && context.ConfigurationWritten()) TellTrayUtility();
  if (code != kExitOk && !pendingBefore) NoteInterruptedWrite(userData, true);
  return code;
}

}  // namespace
}  // namespace vardex::ctl

int main(int argc, char** argv) { return vardex::ctl::Run(argc, argv); }
