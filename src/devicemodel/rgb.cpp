/*
 * Moves colours between byte buffers, hexadecimal text and the three-component struct. Buffer
 * access checks that the whole triple fits before touching it, so a failed write changes nothing.
 * Parsing builds each component from two digits and gives no colour if one digit is invalid.
 */
#include "devicemodel/rgb.h"

#include <cstdio>

namespace vardex::devicemodel {

namespace {

std::optional<uint8_t> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

std::optional<uint8_t> HexByte(std::string_view two) {
  // Reads two characters unchecked; ParseHexColour guarantees them by testing the length first.
  const auto high = HexDigit(two[0]);
  const auto low = HexDigit(two[1]);
  if (!high || !low) return std::nullopt;
  return static_cast<uint8_t>((*high << 4) | *low);
}

}  // namespace

std::optional<Rgb> ReadRgb(std::span<const uint8_t> bytes, size_t offset) {
  // Comparing the offset first keeps the subtraction from wrapping; offset + 3 could overflow for
  // a huge offset.
  if (offset > bytes.size() || bytes.size() - offset < 3) return std::nullopt;
  return Rgb{bytes[offset], bytes[offset + 1], bytes[offset + 2]};
}

bool WriteRgb(std::span<uint8_t> bytes, size_t offset, Rgb colour) {
  if (offset > bytes.size() || bytes.size() - offset < 3) return false;
  bytes[offset] = colour.red;
  bytes[offset + 1] = colour.green;
  bytes[offset + 2] = colour.blue;
  return true;
}

std::string FormatHexColour(Rgb colour) {
  // Seven visible characters plus the terminating zero.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

std::optional<Rgb> ParseHexColour(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  const auto red = HexByte(text.substr(1, 2));
  const auto green = HexByte(text.substr(3, 2));
  const auto blue = HexByte(text.substr(5, 2));
  if (!red || !green || !blue) return std::nullopt;
  return Rgb{*red, *green, *blue};
}

}  // namespace vardex::devicemodel
