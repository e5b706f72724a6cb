// Names of macros in the macro list: the case-insensitive prefix search the list uses to tell
// whether a name is taken, and the generated names "<prefix><counter>".
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vardex::ui::editors {

// Index of the first name that begins with `text`, letter case ignored (so "Macro1" is taken
// while "Macro10" exists); -1 when none. `skip` names an index left out of the search (-1: none).
int FindNameWithPrefix(std::span<const std::u16string> names, std::u16string_view text,
                       int skip = -1);

// The next generated name: the counter is increased and "<prefix><counter>" formed until no name
// begins with it.
std::u16string NextFreeName(std::span<const std::u16string> names, std::u16string_view prefix,
                            int& counter);
// "<prefix><counter>" after increasing the counter once, whether taken or not.
std::u16string NextName(std::u16string_view prefix, int& counter);

}  // namespace vardex::ui::editors
