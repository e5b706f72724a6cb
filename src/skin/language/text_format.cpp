/*
 * Puts one text into a format string by scanning it once and replacing the first string
 * conversion.
 */
#include "skin/language/text_format.h"

namespace vardex::skin {

std::u16string FormatWithText(std::u16string_view format, std::u16string_view text) {
  std::u16string out;
  bool used = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    const std::u16string_view rest = format.substr(i + 1);
    if (rest[0] == u'%') {
      out += u'%';
      ++i;
    } else if (!used && (rest[0] == u's' || rest[0] == u'S')) {
      out += text;
      used = true;
      ++i;
    } else if (!used && rest.size() >= 2 && rest[0] == u'l' && rest[1] == u's') {
      out += text;
      used = true;
      i += 2;
    } else {
      // Copying the '%' alone is enough, as the next rounds copy what follows: "%d of %s" with "A"
      // gives "%d of A".
      out += format[i];
    }
  }
  return out;
}

}  // namespace vardex::skin
