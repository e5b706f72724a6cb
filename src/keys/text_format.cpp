/*
 * Puts one argument into a text that holds printf-like placeholders, without calling printf.
 * FormatWithUnsigned walks the format, lets ParseConversion judge a '%' that may take the value
 * and passes an accepted conversion to Render, which pads the digits made by ToDigits.
 * FormatWithText makes a similar walk for string placeholders, while AppendDecimal only joins.
 */
#include "keys/text_format.h"

#include <cstddef>

namespace vardex::keys {

namespace {

constexpr std::u16string_view kFormatFlags = u"-0+ #";
constexpr size_t kMaxWidthDigits = 3;

// Takes digits from the lowest up and inserts each in front. The loop body runs before the test,
// so 0 gives "0"; 255 in base 16 gives F twice, "FF".
std::u16string ToDigits(unsigned value, unsigned base, bool upper) {
  const char16_t* digits = upper ? u"0123456789ABCDEF" : u"0123456789abcdef";
  std::u16string out;
  do {
    out.insert(out.begin(), digits[value % base]);
    value /= base;
  } while (value != 0);
  return out;
}

struct Conversion {
  size_t length = 0;  // characters from '%' to the conversion letter inclusive; 0 = none
  bool leftAlign = false;
  bool zeroPad = false;
  size_t width = 0;
  char16_t letter = 0;
};

// Parses "%[flags][width]letter" at format[at] == '%'; length 0 when it is no integer conversion.
Conversion ParseConversion(std::u16string_view format, size_t at) {
  Conversion c;
  size_t i = at + 1;
  // A '0' here is a flag, not width: "%08X" sets zeroPad and leaves 8 as the width. '+', ' ' and
  // '#' are accepted without effect.
  while (i < format.size() && kFormatFlags.find(format[i]) != std::u16string_view::npos) {
    c.leftAlign |= format[i] == u'-';
    c.zeroPad |= format[i] == u'0';
    ++i;
  }
  // Three digits bound the width to 999. In "%1234d" the 4 is then taken for the letter, so the
  // conversion is refused.
  const size_t widthStart = i;
  while (i < format.size() && format[i] >= u'0' && format[i] <= u'9' &&
         i - widthStart < kMaxWidthDigits) {
    c.width = c.width * 10 + static_cast<size_t>(format[i] - u'0');
    ++i;
  }
  if (i >= format.size()) return {};
  const char16_t letter = format[i];
  if (letter != u'd' && letter != u'i' && letter != u'u' && letter != u'x' && letter != u'X')
    return {};
  c.letter = letter;
  c.length = i - at + 1;
  return c;
}

std::u16string Render(const Conversion& c, unsigned value) {
  const unsigned base = (c.letter == u'x' || c.letter == u'X') ? 16 : 10;
  std::u16string digits = ToDigits(value, base, c.letter == u'X');
  if (digits.size() >= c.width) return digits;
  const size_t pad = c.width - digits.size();
  // Tested before zeroPad, since zeros on the right would change the number: "%-04d" with 7 gives
  // "7" and three spaces.
  if (c.leftAlign) return digits + std::u16string(pad, u' ');
  return std::u16string(pad, c.zeroPad ? u'0' : u' ') + digits;
}

}  // namespace

std::u16string FormatWithUnsigned(std::u16string_view format, unsigned value) {
  std::u16string out;
  bool used = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') {
      out += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    // After the first use an empty Conversion, with length 0, sends later ones to the copying
    // branch.
    const Conversion c = used ? Conversion{} : ParseConversion(format, i);
    if (c.length == 0) {
      out += u'%';
      continue;
    }
    out += Render(c, value);
    used = true;
    // One less than the length, because the loop's ++i adds the last step.
    i += c.length - 1;
  }
  return out;
}

std::u16string AppendDecimal(std::u16string_view prefix, long long value) {
  std::u16string out(prefix);
  if (value < 0) out += u'-';
  // Negated as unsigned, because the lowest long long has no positive counterpart and negating it
  // as signed would overflow.
  const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
  std::u16string digits;
  unsigned long long rest = magnitude;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + rest % 10));
    rest /= 10;
  } while (rest != 0);
  return out + digits;
}

std::u16string FormatWithText(std::u16string_view format, std::u16string_view text) {
  std::u16string out;
  bool used = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    const std::u16string_view rest = format.substr(i + 1);
    // Tested first, so "%%s" gives "%s" and leaves the argument for a later placeholder.
    if (rest[0] == u'%') {
      out += u'%';
      ++i;
    } else if (!used && (rest[0] == u's' || rest[0] == u'S')) {
      // The text goes straight to out and is not scanned, so a '%' inside it stays as it is.
      out += text;
      used = true;
      ++i;
    } else if (!used && rest.size() >= 2 && rest[0] == u'l' && rest[1] == u's') {
      out += text;
      used = true;
      i += 2;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace vardex::keys
