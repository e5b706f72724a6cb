// Checks of a language file's text before it is shipped: what the build refuses so that no
// visible text goes missing or loses its placeholders in a translation. Every finding is one
// line naming the section and key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "persistence/ini_document.h"

namespace vardex::persistence {

// The longest value the lookups read whole (the lookup capacity less its terminator).
inline constexpr size_t kLongestLanguageValue = 259;

// The placeholders of a format text in order: "%1".."%9" (numbered arguments) and printf
// conversions ("%d", "%s", "%ls", "%5u", ...), each as written. "%%" and a '%' that starts no
// conversion are plain text.
std::vector<std::string> FormatPlaceholders(std::u16string_view text);

// Findings in one language file: a key given twice in a section, a value longer than
// kLongestLanguageValue, a missing section of the three.
std::vector<std::string> CheckLanguageText(const IniDocument& language);

// Findings of a translation against the reference language: a key of the reference that the
// translation lacks, a key the reference does not have, and a value whose placeholders differ from
// the reference's in number, order or kind.
std::vector<std::string> CompareWithReference(const IniDocument& reference,
                                              const IniDocument& translation);

}  // namespace vardex::persistence
