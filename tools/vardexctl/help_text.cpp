/*
 * Lays out help as plain text in 79 columns from the command table's entries. GlobalHelp covers
 * the whole program, while CommandHelp shows either a group's sub-commands or the sections of one
 * command. Lists are built from a padded head column with the text beside it passed through Wrap,
 * which must be told the column where that text begins. Wrap adds no final newline, so its callers
 * here do.
 */
#include "help_text.h"

#include <cctype>
#include <cstdio>

#include "command_table.h"

namespace vardex::ctl {
namespace {

constexpr size_t kWidth = 79;

std::string Lines(std::string_view text, std::string_view prefix) {
  std::string out;
  size_t start = 0;
  // A newline at the end of text yields one more line holding just the prefix; empty text yields
  // nothing.
  while (start <= text.size() && !text.empty()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    out += std::string(prefix) +
           Wrap(text.substr(start, end - start), kWidth, prefix.size() + 2, prefix.size()) + "\n";
    if (end == text.size()) break;
    start = end + 1;
  }
  return out;
}

std::string OptionLines(std::span<const OptionDoc> options) {
  std::string out;
  for (const OptionDoc& option : options) {
    char head[40];
    // The head takes 2 + 20 + 1 = 23 columns, the figure given to Wrap below; change them
    // together.
    std::snprintf(head, sizeof head, "  %-20s ", OptionSynopsis(option.name, option.value).c_str());
    out += head + Wrap(option.help, kWidth, 23) + "\n";
  }
  return out;
}

std::string Usage(const CommandDoc& doc) {
  std::string usage = "usage: vardexctl [OPTIONS] " + std::string(doc.name);
  for (const OptionDoc& option : doc.options) {
    usage += " [" + OptionSynopsis(option.name, option.value) + "]";
  }
  if (!doc.arguments.empty()) usage += " " + std::string(doc.arguments);
  // Further lines are indented by 7, the length of "usage: ".
  return Wrap(usage, kWidth, 7, 0) + "\n";
}

}  // namespace

std::string OptionSynopsis(std::string_view name, std::string_view value) {
  std::string text(name);
  if (!value.empty()) text += " " + std::string(value);
  return text;
}

std::string Wrap(std::string_view text, size_t width, size_t indent, size_t firstColumn) {
  std::string out;
  size_t column = firstColumn;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    // The first word is never moved, and a word wider than the line is left whole. With width 79
    // and column 70, a word of 8 just fits (70 + 1 + 8 = 79) and one of 9 starts a new line.
    if (!out.empty() && column + 1 + word.size() > width) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (!out.empty()) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    start = end + 1;
  }
  return out;
}

std::string GlobalHelp() {
  std::string out =
      "usage: vardexctl [OPTIONS] COMMAND [ARGUMENTS...]\n"
      "\n"
      "Configures a Vardex Tolmar keyboard over hidraw, or over the virtual HID bus named by\n"
      "VARDEX_VHID_DIR. Options may stand before or after the command; \"--\" ends them.\n"
      "\n"
      "options:\n";
  out += OptionLines(GlobalOptions());
  out += "\ncommands:\n";
  for (const CommandDoc& doc : CommandDocs()) {
    char head[40];
    // The precision passes the length because a string_view need not end in a null. The head is 2
    // + 14 + 1 = 17 columns wide.
    std::snprintf(head, sizeof head, "  %-14.*s ", static_cast<int>(doc.name.size()),
                  doc.name.data());
    out += head + Wrap(doc.summary, kWidth, 17) + "\n";
  }
  out += "\nexit codes:\n";
  for (const ExitCodeDoc& exit : ExitCodeDocs()) {
    char head[16];
    std::snprintf(head, sizeof head, "  %-3d ", exit.code);
    out += head + Wrap(exit.meaning, kWidth, 6) + "\n";
  }
  out +=
      "\n'vardexctl help COMMAND' or 'vardexctl COMMAND --help' prints a command's arguments,\n"
      "the names it accepts and an example; 'man vardexctl' says more.\n";
  return out;
}

std::string CommandHelp(std::string_view name) {
  if (IsCommandGroup(name)) {
    std::string out = "usage: vardexctl [OPTIONS] " + std::string(name) + " SUB-COMMAND ...\n\n" +
                      "sub-commands:\n";
    for (const CommandDoc& doc : CommandDocs()) {
      // A space must follow the name, so group "macro" takes "macro list" but not "macros". The
      // length test comes first to keep the index in range.
      if (doc.name.size() <= name.size() || doc.name.substr(0, name.size()) != name ||
          doc.name[name.size()] != ' ') {
        continue;
      }
      char head[40];
      const std::string_view sub = doc.name.substr(name.size() + 1);
      std::snprintf(head, sizeof head, "  %-8.*s ", static_cast<int>(sub.size()), sub.data());
      out += head + Wrap(doc.summary, kWidth, 11) + "\n";
    }
    out +=
        "\n'vardexctl help " + std::string(name) + " SUB-COMMAND' prints a sub-command's help.\n";
    return out;
  }
  const CommandDoc* doc = FindCommandDoc(name);
  if (doc == nullptr) return {};
  std::string summary(doc->summary);
  // Lists show the summary as stored; here it becomes a sentence, with a capital and a full stop.
  // The cast keeps toupper from getting a negative value, which is undefined.
  summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
  std::string out = Usage(*doc) + "\n" + Wrap(summary + ".", kWidth, 0) + "\n";
  if (!doc->details.empty()) out += Wrap(doc->details, kWidth, 0) + "\n";
  if (!doc->options.empty()) out += "\noptions:\n" + OptionLines(doc->options);
  if (!doc->names.empty()) out += "\nnames:\n" + Lines(doc->names, "  ");
  if (!doc->json.empty()) out += "\nwith --json:\n  " + std::string(doc->json) + "\n";
  out += "\nexample:\n" + Lines(doc->example, "  ");
  return out;
}

}  // namespace vardex::ctl
