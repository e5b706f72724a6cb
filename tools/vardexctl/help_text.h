// The help texts of vardexctl, made from the command table.
#pragma once

#include <string>
#include <string_view>

namespace vardex::ctl {

// "vardexctl --help": usage, options, commands, exit codes.
std::string GlobalHelp();
// "vardexctl help CMD", "CMD --help": usage, what it does, options, names, example, JSON. A
// group ("macro") lists its sub-commands. Empty when name is no command.
std::string CommandHelp(std::string_view name);
// "--profile N" or "--json".
std::string OptionSynopsis(std::string_view name, std::string_view value);
// text wrapped within width columns: its first line starts at column firstColumn (the caller has
// printed what stands before it), every further line is indented by indent spaces.
std::string Wrap(std::string_view text, size_t width, size_t indent, size_t firstColumn);
inline std::string Wrap(std::string_view text, size_t width, size_t indent) {
  return Wrap(text, width, indent, indent);
}

}  // namespace vardex::ctl
