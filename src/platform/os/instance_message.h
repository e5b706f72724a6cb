// One message between two instances of a program on the instance channel: a message number and
// a tag, as one text line "NUMBER TAG\n" in upper-case hexadecimal (e.g. "5350 4F50454E\n"). The
// running instance answers with its instance marker, also one hexadecimal line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vardex::platform::os {

struct InstanceMessage {
  std::uint32_t number = 0;
  std::uint32_t tag = 0;
  friend bool operator==(const InstanceMessage&, const InstanceMessage&) = default;
};

// The longest line either side accepts, newline included; longer input is refused.
inline constexpr std::size_t kMaxInstanceLine = 32;

std::string FormatInstanceMessage(const InstanceMessage& message);
// `line` without or with its newline. Accepts exactly two hexadecimal numbers of 1 to 8 digits
// (either case) separated by one space; anything else gives nullopt.
std::optional<InstanceMessage> ParseInstanceMessage(std::string_view line);

std::string FormatMarkerLine(std::uint32_t marker);
std::optional<std::uint32_t> ParseMarkerLine(std::string_view line);

}  // namespace vardex::platform::os
