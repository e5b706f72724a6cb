/*
 * Turns raw bytes from the desktop into bounded UTF-8 strings. A decoder measures one character at
 * a time, and the cleaning loop copies it or puts U+FFFD in its place. Both converters test the
 * size before appending a whole piece, so the limit never splits a character.
 */
#include "platform/focus/focus_text.h"

#include "platform/focus/focus_source.h"

namespace vardex::platform::focus {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 character at text[i], 0 when there is none.
size_t CharacterLength(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return 1;
  size_t extra = 0;
  uint32_t code = 0;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    code = c & 0x1Fu;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    code = c & 0x0Fu;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    code = c & 0x07u;
  } else {
    return 0;
  }
  // The last byte of the character must lie inside the text: a three-byte lead at 5 in a text of 7
  // gives 5 + 2 >= 7 and is refused.
  if (i + extra >= text.size()) return 0;
  for (size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3Fu);
  }
  // Least code point for each count of extra bytes, which refuses overlong forms: C0 80 decodes to
  // 0, below 0x80.
  static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return extra + 1;
}

}  // namespace

std::string CleanUtf8(std::string_view text, size_t maxBytes) {
  std::string clean;
  size_t i = 0;
  while (i < text.size()) {
    const size_t length = CharacterLength(text, i);
    const auto c = static_cast<unsigned char>(text[i]);
    const bool control = length == 1 && (c < 0x20 || c == 0x7F);
    const std::string_view piece = length == 0 || control ? kReplacement : text.substr(i, length);
    if (clean.size() + piece.size() > maxBytes) break;
    clean += piece;
    // After a broken sequence only one byte is skipped, so a good character right behind it
    // survives: E2 82 41 gives two replacements and then "A".
    i += length == 0 ? 1 : length;
  }
  return clean;
}

std::string Latin1ToUtf8(std::string_view text, size_t maxBytes) {
  std::string utf8;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    std::string piece;
    if (c < 0x20 || c == 0x7F) {
      piece = kReplacement;
    } else if (c < 0x80) {
      piece = std::string(1, ch);
    } else {
      // The top two bits go into the lead byte and the low six into the second: E9 becomes C3 A9.
      piece = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    if (utf8.size() + piece.size() > maxBytes) break;
    utf8 += piece;
  }
  return utf8;
}

std::vector<std::string> SplitWmClass(std::string_view property) {
  std::vector<std::string> ids;
  size_t start = 0;
  for (int field = 0; field < 2 && start < property.size(); ++field) {
    size_t end = property.find('\0', start);
    // A last string without its NUL runs to the end of the property; start then passes the size
    // and ends the loop.
    if (end == std::string_view::npos) end = property.size();
    std::string id = CleanUtf8(property.substr(start, end - start), kMaxWindowIdBytes);
    if (!id.empty()) ids.push_back(std::move(id));
    start = end + 1;
  }
  return ids;
}

}  // namespace vardex::platform::focus
