/*
 * Decides whether a user colour file holds malformed values for one scheme. The file is parsed
 * once; FieldsFit then has DecimalFields split each value and checks the field count and ranges.
 * The first misfit ends the check with true, and the sections of other schemes are not looked at.
 */
#include "session/user_colour_check.h"

#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "persistence/ini_document.h"
#include "persistence/number_text.h"
#include "persistence/text_codec.h"
#include "platform/os/file_read.h"

namespace vardex::session {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The comma-separated decimal fields of text, or nullopt when it is anything else.
std::optional<std::vector<long>> DecimalFields(std::u16string_view text) {
  std::vector<long> fields;
  size_t i = 0;
  while (true) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    const size_t digits = i;
    long value = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
      // Growth stops at six digits, so a long number cannot overflow and still falls outside the
      // ranges used here: 4294967296 is kept as 429496.
      if (value < 100000) value = value * 10 + (text[i] - u'0');
      ++i;
    }
    // A field needs at least one digit, which rejects empty text, "1,,2" and a trailing comma.
    if (i == digits) return std::nullopt;
    fields.push_back(negative ? -value : value);
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size()) return fields;
    if (text[i] != u',') return std::nullopt;
    ++i;
  }
}

// rangedFields must not exceed count, since only the count comparison guards the indexing in the
// loop.
bool FieldsFit(const std::optional<std::u16string>& value, size_t count, long low, long high,
               size_t rangedFields) {
  if (!value) return true;  // missing: the default applies, nothing is damaged
  const auto fields = DecimalFields(*value);
  if (!fields || fields->size() != count) return false;
  for (size_t k = 0; k < rangedFields; ++k) {
    if ((*fields)[k] < low || (*fields)[k] > high) return false;
  }
  return true;
}

}  // namespace

bool UserColourFileDamaged(const std::filesystem::path& file, int scheme) {
  std::error_code error;
  if (file.empty() || !std::filesystem::exists(file, error)) return false;
  const auto bytes = platform::os::ReadFileBounded(file, persistence::kMaxIniFileBytes);
  // A file that exists but cannot be read within the size limit counts as damaged, unlike a
  // missing one.
  if (!bytes) return true;
  const persistence::IniDocument document(persistence::DecodeFileText(*bytes).text);
  if (!FieldsFit(document.Value(u"PRESENTMODE", u"mode"), 1, 0, 9, 1)) return true;
  const std::u16string section = u"Mode" + persistence::DecimalText(scheme);
  if (!FieldsFit(document.Value(section, u"tool"), 1, 0, 1, 1)) return true;
  for (const char16_t* key : {u"jcolor", u"color"}) {
    if (!FieldsFit(document.Value(section, key), 3, 0, 255, 3)) return true;
  }
  for (const std::u16string& key : document.Keys(section)) {
    // Only keys made of digits are key colours; "tool" or "color" would fail the four-field test.
    if (key.empty() || key.find_first_not_of(u"0123456789") != std::u16string::npos) continue;
    // The fourth field is a flag: any number counts (non-zero reads as 1).
    if (!FieldsFit(document.Value(section, key), 4, 0, 255, 3)) return true;
  }
  return false;
}

}  // namespace vardex::session
