// vardexctl-docgen: writes vardexctl's manual page and bash completion from its command table
// at build time, filling the generated parts into hand-written templates.
//   vardexctl-docgen man TEMPLATE OUTPUT VERSION DATE
//   vardexctl-docgen bash-completion TEMPLATE OUTPUT LANGUAGE_SOURCE
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "command_table.h"
#include "help_text.h"
#include "keys/linux_key_names.h"
#include "keys/media_usages.h"

namespace vardex::ctl {
namespace {

// Text as troff prints it: hyphens as minus signs, backslashes escaped, no control character at
// the start of a line.
std::string Troff(std::string_view text) {
  // "--json" becomes "\-\-json". Only the first character of the whole text is checked for a
  // control character, so callers must pass text of several lines through TroffLines().
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // A line that starts with '.' or an apostrophe would be taken as a request; the zero-width \& in
  // front makes it plain text.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// Escapes each line by itself, so that every line start is guarded. The last line gets its newline
// even if the text had none; empty text gives nothing.
std::string TroffLines(std::string_view text) {
  std::string out;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) out += Troff(line) + "\n";
  return out;
}

std::string OptionEntries(std::span<const OptionDoc> options) {
  std::string out;
  for (const OptionDoc& option : options) {
    out += ".TP\n";
    if (option.value.empty()) {
      out += ".B " + Troff(option.name) + "\n";
    } else {
      // .BI sets its arguments in bold and italic by turns and joins them without a space, so the
      // space before the value stands inside the quotes: .BI \-\-lighting " PATH".
      out += ".BI " + Troff(option.name) + " \" " + Troff(option.value) + "\"\n";
    }
    out += Troff(option.help) + "\n";
  }
  return out;
}

// One .TP entry per command, in table order: the name with its arguments, the summary as a
// sentence, then whichever of details, options and names the table holds, and last the example.
std::string Commands() {
  std::string out;
  for (const CommandDoc& doc : CommandDocs()) {
    out += ".TP\n";
    // A name of two words is quoted to stay one argument of .BI; unquoted, "key set" would have
    // "set" in italics and the arguments in bold.
    const std::string name = doc.name.find(' ') == std::string_view::npos
                                 ? Troff(doc.name)
                                 : "\"" + Troff(doc.name) + "\"";
    if (doc.arguments.empty()) {
      out += ".B " + name + "\n";
    } else {
      out += ".BI " + name + " \" " + Troff(doc.arguments) + "\"\n";
    }
    std::string text(doc.summary);
    // toupper is undefined for negative values, which a plain char can hold, hence the cast
    // through unsigned char.
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    out += Troff(text) + ".\n";
    if (!doc.details.empty()) out += Troff(doc.details) + "\n";
    // .RS and .RE indent the options beneath their command, so that they don't look like commands
    // themselves.
    if (!doc.options.empty()) out += ".RS\n" + OptionEntries(doc.options) + ".RE\n";
    if (!doc.names.empty()) out += ".IP\n" + TroffLines(doc.names);
    out += ".IP\nExample:\n.RS\n.EX\n" + TroffLines(doc.example) + ".EE\n.RE\n";
  }
  return out;
}

std::string JsonSchemas() {
  std::string out;
  for (const CommandDoc& doc : CommandDocs()) {
    if (doc.json.empty()) continue;
    out += ".TP\n.B \"" + Troff(doc.name) + "\"\n.EX\n";
    // One field per line, so that the page stays within the terminal's width.
    std::string json(doc.json);
    std::string line;
    int depth = 0;
    for (const char c : json) {
      line += c;
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') --depth;
      // Breaks after a comma at depth 1 or 2, or at the next comma or bracket once the line
      // exceeds 60 characters. {"a":[{"b":1,"c":2}],"d":3} is split once, after "],": the comma
      // before "c" is at depth 3. Continued lines start with two spaces.
      if ((c == ',' && depth <= 2) || line.size() > 60) {
        if (c == ',' || c == '{' || c == '[' || c == '}' || c == ']') {
          out += Troff(line) + "\n";
          line = "  ";
        }
      }
    }
    // What is left after the last break, at least the indent, still has to be written before the
    // example block is closed.
    out += Troff(line) + "\n.EE\n";
  }
  return out;
}

std::string ExitStatus() {
  std::string out;
  for (const ExitCodeDoc& exit : ExitCodeDocs()) {
    std::string meaning(exit.meaning);
    meaning[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(meaning[0])));
    out += ".TP\n.B " + std::to_string(exit.code) + "\n" + Troff(meaning) + ".\n";
  }
  return out;
}

// Markers are replaced one after another in the map's sorted order, so a value inserted for one
// marker is searched again for those that sort after it.
std::string Replace(std::string text, const std::map<std::string, std::string>& fields) {
  for (const auto& [marker, value] : fields) {
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
      text.replace(at, marker.size(), value);
      // Continues behind the inserted value, so a value that contains its own marker cannot make
      // the loop endless.
      at += value.size();
    }
  }
  return text;
}

std::string Words(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The lighting effects' names as 'lighting set effect=' takes them: lower case, words joined by
// '-', from the [MODE] section of the language source.
std::vector<std::string> EffectWords(const std::string& languageSource) {
  std::ifstream in(languageSource);
  std::vector<std::string> words;
  bool inMode = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '[') {
      // rfind with position 0 tests only the start of the line, so text after "[MODE]" does no
      // harm. Any other section header ends the section.
      inMode = line.rfind("[MODE]", 0) == 0;
      continue;
    }
    const size_t equals = line.find('=');
    if (!inMode || equals == std::string::npos) continue;
    // Everything after the first '=' is the name: "7=Slow Wave" gives "slow-wave". The part before
    // it is not used, and the words keep the file's order.
    std::string word = keys::AsciiLower(line.substr(equals + 1));
    for (char& c : word) {
      if (c == ' ') c = '-';
    }
    words.push_back(word);
  }
  return words;
}

// Builds the local variables of the completion script: plain word lists as quoted strings, and two
// associative arrays that lead from a command to its sub-commands and its options.
std::string Completion(const std::string& languageSource) {
  std::vector<std::string> commands;
  std::map<std::string, std::vector<std::string>> subs;
  std::map<std::string, std::vector<std::string>> options;
  std::vector<std::string> valueOptions;
  for (const CommandDoc& doc : CommandDocs()) {
    const std::string name(doc.name);
    const size_t space = name.find(' ');
    // For "key set" the word is "key" and the sub-command "set". Without a space, substr up to
    // npos takes the whole name.
    const std::string word = name.substr(0, space);
    // Compares with the last word only, so commands sharing a first word must be neighbours in the
    // table to be listed once.
    if (commands.empty() || commands.back() != word) commands.push_back(word);
    if (space != std::string::npos) subs[word].push_back(name.substr(space + 1));
    for (const OptionDoc& option : doc.options) {
      options[name].emplace_back(option.name);
      // Options that take a value are gathered in one list for all commands, global ones included,
      // so an option's name should mean the same kind of option everywhere.
      if (!option.value.empty()) valueOptions.emplace_back(option.name);
    }
  }
  std::vector<std::string> global;
  for (const OptionDoc& option : GlobalOptions()) {
    global.emplace_back(option.name);
    if (!option.value.empty()) valueOptions.emplace_back(option.name);
  }
  std::set<std::string> keyWords;
  std::vector<std::string> keyNames;
  std::vector<std::string> mediaNames;
  for (const keys::LinuxKeyName& entry : keys::LinuxKeyNames()) {
    keyNames.emplace_back(entry.name);
  }
  for (const keys::MultimediaEntry& entry : keys::kMultimediaList) {
    // A media key can have several Linux names, and each of them is offered.
    for (const std::string_view name : keys::LinuxNamesOfKey(entry.keyId)) {
      mediaNames.emplace_back(name);
    }
  }
  std::string out = "  local commands=\"" + Words(commands) + "\"\n";
  out += "  local global_options=\"" + Words(global) + "\"\n";
  out += "  local value_options=\"" + Words(valueOptions) + "\"\n";
  out += "  local -A subcommands=(";
  for (const auto& [word, list] : subs) out += " [" + word + "]=\"" + Words(list) + "\"";
  out += " )\n  local -A command_options=(";
  // Keys are complete command names and may hold a space, so they are quoted here, unlike the
  // single words of the array above.
  for (const auto& [name, list] : options) out += " [\"" + name + "\"]=\"" + Words(list) + "\"";
  out += " )\n";
  out += "  local key_names=\"" + Words(keyNames) + "\"\n";
  out += "  local media_names=\"" + Words(mediaNames) + "\"\n";
  out += "  local effect_names=\"" + Words(EffectWords(languageSource)) + "\"\n";
  return out;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Flushing first makes a write error that was still buffered count; a file that could not be
  // opened gives false as well.
  return static_cast<bool>(out.flush());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace
}  // namespace vardex::ctl

int main(int argc, char** argv) {
  using namespace vardex::ctl;
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The count includes the mode word: "man" and its four arguments make five.
  if (args.size() == 5 && args[0] == "man") {
    // The markers for generated blocks include their newline because the blocks end with one
    // themselves; otherwise a blank line would follow. In the template such a marker must
    // therefore be the last thing on its line.
    const std::string page =
        Replace(ReadFile(args[1]), {{"@VERSION@", args[3]},
                                    {"@DATE@", args[4]},
                                    {"@GLOBAL_OPTIONS@\n", OptionEntries(GlobalOptions())},
                                    {"@COMMANDS@\n", Commands()},
                                    {"@JSON@\n", JsonSchemas()},
                                    {"@EXIT_STATUS@\n", ExitStatus()}});
    return WriteFile(args[2], page) ? 0 : 1;
  }
  if (args.size() == 4 && args[0] == "bash-completion") {
    // This marker also takes in the two spaces before it, as the generated lines bring their own
    // indent.
    const std::string script = Replace(ReadFile(args[1]), {{"  @TABLES@\n", Completion(args[3])}});
    return WriteFile(args[2], script) ? 0 : 1;
  }
  std::fputs(
      "usage: vardexctl-docgen man TEMPLATE OUTPUT VERSION DATE\n"
      "       vardexctl-docgen bash-completion TEMPLATE OUTPUT LANGUAGE_SOURCE\n",
      stderr);
  // Same value as kExitUsage. A failed write gives 1, so the build can tell a wrong call from an
  // output problem.
  return 64;
}
