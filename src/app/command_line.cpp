/*
 * Turns the program's arguments into a list of switches and supplies the help and version texts.
 * It neither prints nor acts on a switch; the caller does that with the returned values.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cctype>

#ifndef VARDEX_VERSION
// Used when the build defines no version; VersionText then gives "vardex-tolmar 0".
#define VARDEX_VERSION "0"
#endif

namespace vardex::app {
namespace {

// Sizes are compared first, so std::equal never reads past the shorter text.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: std::tolower is undefined for negative values, which a plain char
           // can hold for non-ASCII bytes.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// Repeated switches stay in the list and unknown arguments leave no trace. "/START" gives
// Switch::Start, "/Starts" gives nothing, and the dashed switches must match exactly.
std::vector<Switch> ParseSwitches(std::span<const std::string> arguments) {
  std::vector<Switch> switches;
  for (const std::string& argument : arguments) {
    if (EqualsIgnoringCase(argument, "/Start")) {
      switches.push_back(Switch::Start);
    } else if (EqualsIgnoringCase(argument, "/Kill")) {
      switches.push_back(Switch::Kill);
    } else if (argument == "--help" || argument == "-h") {
      switches.push_back(Switch::Help);
    } else if (argument == "--version") {
      switches.push_back(Switch::Version);
    } else if (argument == "--verbose") {
      switches.push_back(Switch::Verbose);
    }
  }
  return switches;
}

std::vector<Switch> ParseSwitches(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  // Starts at 1 to skip the program name; an argc of 0 or 1 gives an empty list.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return ParseSwitches(arguments);
}

std::string HelpText(std::string_view programName) {
  std::string text = "usage: ";
  text += programName;
  text +=
      " [/Start] [/Kill] [-h|--help] [--version]\n"
      "The Vardex Tolmar keyboard utility. It sits in the notification area and opens its window\n"
      "when the keyboard is found; starting it again opens the window of the running copy.\n\n"
      "  /Start     do not open the window by itself when the keyboard is found\n"
      "  /Kill      end the running copy (and this one); starts normally when none runs\n"
      "  -h, --help show this text\n"
      "  --version  show the version\n"
      "  --verbose  log connection, permission and transfer failures on stderr\n"
      "Switches are whole arguments in any case; other arguments are ignored.\n";
  return text;
}

std::string VersionText() { return std::string("vardex-tolmar ") + VARDEX_VERSION + "\n"; }

}  // namespace vardex::app
