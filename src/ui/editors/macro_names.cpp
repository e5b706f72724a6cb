/*
 * Finds names by a linear, case-insensitive prefix search and builds numbered names by raising the
 * caller's counter until that search finds nothing.
 */
#include "ui/editors/macro_names.h"

#include <QString>

namespace vardex::ui::editors {

namespace {

QString ToQ(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int FindNameWithPrefix(std::span<const std::u16string> names, std::u16string_view text, int skip) {
  const QString prefix = ToQ(text);
  for (size_t i = 0; i < names.size(); ++i) {
    if (static_cast<int>(i) == skip) continue;
    if (ToQ(names[i]).startsWith(prefix, Qt::CaseInsensitive)) return static_cast<int>(i);
  }
  return -1;
}

std::u16string NextName(std::u16string_view prefix, int& counter) {
  ++counter;
  return std::u16string(prefix) + QString::number(counter).toStdU16String();
}

std::u16string NextFreeName(std::span<const std::u16string> names, std::u16string_view prefix,
                            int& counter) {
  // With prefix "M", counter 0 and the names "M1" and "m20", M1 and M2 are refused and M3 is
  // returned, leaving the counter at 3.
  for (;;) {
    std::u16string name = NextName(prefix, counter);
    if (FindNameWithPrefix(names, name) < 0) return name;
  }
}

}  // namespace vardex::ui::editors
