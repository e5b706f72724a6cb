/*
 * Turns the text of a skin key into a rectangle: ReadSkinRect fetches the text with a fallback
 * that parses to 1,1,1,1, and ParseSkinRect fills x, y, w and h from left to right, stopping at
 * the first field or comma that does not match.
 */
#include "skin/core/skin_rect.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstddef>

namespace vardex::skin {
namespace {

// Reads one "%d" at `pos`; advances `pos` past it. Out-of-range numbers do not parse.
bool ScanInt(std::string_view text, std::size_t& pos, int& out) {
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
  std::size_t start = pos;
  if (start < text.size() && text[start] == '+') ++start;  // from_chars rejects '+'
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  int value = 0;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc{}) return false;
  out = value;
  pos = static_cast<std::size_t>(ptr - text.data());
  return true;
}

}  // namespace

SkinRect ParseSkinRect(std::string_view text) {
  SkinRect rect;
  std::array<int*, 4> fields{&rect.x, &rect.y, &rect.w, &rect.h};
  std::size_t pos = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) {
      // A blank before the comma ends the parse: "12 ,7" gives 12,1,1,1, while "12, 7" gives
      // 12,7,1,1.
      if (pos >= text.size() || text[pos] != ',') break;
      ++pos;
    }
    if (!ScanInt(text, pos, *fields[i])) break;
  }
  return rect;
}

SkinRect ReadSkinRect(const IniSource& skin, std::string_view section, std::string_view key) {
  return ParseSkinRect(skin.GetString(section, key, kMissingRectText));
}

}  // namespace vardex::skin
