// The command line of vardex-tolmar: the switches "/Start" and "/Kill" (whole arguments, any
// case), and "-h" or "--help", "--version" and "--verbose" (log the vardex.* categories on
// stderr) for people at a terminal. Every other argument is ignored.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vardex::app {

enum class Switch { Start, Kill, Help, Version, Verbose };

// The switches in the order given; `arguments` excludes the program name.
std::vector<Switch> ParseSwitches(std::span<const std::string> arguments);
std::vector<Switch> ParseSwitches(int argc, const char* const* argv);

std::string HelpText(std::string_view programName);
std::string VersionText();

}  // namespace vardex::app
