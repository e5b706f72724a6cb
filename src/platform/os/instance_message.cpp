/*
 * Converts messages and markers to and from lines of hexadecimal text. Both parsers accept a line
 * with or without its final newline and share one strict number parser, so a malformed field
 * yields nullopt instead of a partial value.
 */
#include "platform/os/instance_message.h"

#include <charconv>
#include <cstdio>

namespace vardex::platform::os {
namespace {

std::string_view WithoutNewline(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

std::optional<std::uint32_t> ParseHex(std::string_view text) {
  // Eight hex digits fill 32 bits exactly, so a longer text is refused even if it only has leading
  // zeros.
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // The whole text must be consumed: "1F" gives 31, while "1G" stops at the G and is refused.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string FormatInstanceMessage(const InstanceMessage& message) {
  char buffer[kMaxInstanceLine];
  std::snprintf(buffer, sizeof buffer, "%X %X\n", message.number, message.tag);
  return buffer;
}

std::optional<InstanceMessage> ParseInstanceMessage(std::string_view line) {
  line = WithoutNewline(line);
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  // Splits at the first space: "1F 2" gives 31 and 2. A second space would land in the tag's text,
  // where ParseHex refuses it.
  const std::optional<std::uint32_t> number = ParseHex(line.substr(0, space));
  const std::optional<std::uint32_t> tag = ParseHex(line.substr(space + 1));
  if (!number || !tag) return std::nullopt;
  return InstanceMessage{*number, *tag};
}

std::string FormatMarkerLine(std::uint32_t marker) {
  char buffer[kMaxInstanceLine];
  std::snprintf(buffer, sizeof buffer, "%X\n", marker);
  return buffer;
}

std::optional<std::uint32_t> ParseMarkerLine(std::string_view line) {
  return ParseHex(WithoutNewline(line));
}

}  // namespace vardex::platform::os
