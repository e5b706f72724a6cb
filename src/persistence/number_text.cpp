/*
 * Converts between ints and comma-separated decimal text. Reading moves one position through the
 * text and stops at the first mismatch; writing joins the numbers without blanks, so the reader
 * accepts the result.
 */
#include "persistence/number_text.h"

#include <climits>

namespace vardex::persistence {
namespace {

bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

bool ScanOne(std::u16string_view text, size_t& pos, int& out) {
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
    negative = text[pos] == u'-';
    ++pos;
  }
  const size_t digitsStart = pos;
  long long value = 0;
  while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
    // Once value exceeds INT_MAX + 1, further digits are skipped but still consumed. This keeps
    // long long from overflowing on "99999999999", which then saturates to INT_MAX, and leaves pos
    // behind the whole number.
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (text[pos] - u'0');
    ++pos;
  }
  if (pos == digitsStart) return false;
  if (negative) value = -value;
  out = static_cast<int>(value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : value));
  return true;
}

}  // namespace

size_t ScanDecimalList(std::u16string_view text, std::span<int> fields) {
  size_t pos = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) {
      // The comma must follow the digits directly: "1, 2" fills two fields, "1 ,2" only the first.
      if (pos >= text.size() || text[pos] != u',') return i;
      ++pos;
    }
    int value = 0;
    if (!ScanOne(text, pos, value)) return i;
    fields[i] = value;
  }
  return fields.size();
}

std::u16string DecimalText(long long value) {
  const std::string narrow = std::to_string(value);
  return std::u16string(narrow.begin(), narrow.end());
}

std::u16string JoinDecimals(std::span<const int> values) {
  std::u16string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += u',';
    out += DecimalText(values[i]);
  }
  return out;
}

}  // namespace vardex::persistence
