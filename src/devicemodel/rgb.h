// A colour as the keyboard stores it: red, green, blue bytes in that order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vardex::devicemodel {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Three bytes at offset; nullopt when they do not fit.
std::optional<Rgb> ReadRgb(std::span<const uint8_t> bytes, size_t offset);
bool WriteRgb(std::span<uint8_t> bytes, size_t offset, Rgb colour);

// The platform's colour value: red in the low byte, then green, then blue.
inline uint32_t ToColourValue(Rgb c) {
  return c.red | (static_cast<uint32_t>(c.green) << 8) | (static_cast<uint32_t>(c.blue) << 16);
}
inline Rgb FromColourValue(uint32_t v) {
  return Rgb{static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF),
             static_cast<uint8_t>((v >> 16) & 0xFF)};
}

// "#rrggbb" (lower-case hexadecimal) and back; the parser takes either case and needs the '#'.
std::string FormatHexColour(Rgb colour);
std::optional<Rgb> ParseHexColour(std::string_view text);

}  // namespace vardex::devicemodel
