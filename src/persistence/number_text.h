// The decimal number forms of settings files: "%d" and comma-separated lists of them
// ("%d,%d,%d" colours, "%d,%d,%d,%d" per-key colours), read the way the C library's scanf reads
// them: blanks before a number are skipped, a number is an optional sign and digits, and reading
// stops at the first field that does not match. Fields not read keep the caller's values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vardex::persistence {

// Fills fields from the front; returns how many were read. Values out of int range saturate.
size_t ScanDecimalList(std::u16string_view text, std::span<int> fields);

std::u16string DecimalText(long long value);
// "%d,%d,%d" and "%d,%d,%d,%d".
std::u16string JoinDecimals(std::span<const int> values);

// A colour held in memory: r + 256 g + 65536 b, each component 0..255.
inline constexpr uint32_t PackColour(int r, int g, int b) {
  return static_cast<uint32_t>(r & 0xFF) | (static_cast<uint32_t>(g & 0xFF) << 8) |
         (static_cast<uint32_t>(b & 0xFF) << 16);
}
inline constexpr int ColourRed(uint32_t c) { return static_cast<int>(c & 0xFF); }
inline constexpr int ColourGreen(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline constexpr int ColourBlue(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }

}  // namespace vardex::persistence
