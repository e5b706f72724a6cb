// UTF-8 <-> UTF-16 conversion for the places where the core meets byte strings (command-line
// output, file names, tests). Ill-formed input is replaced with U+FFFD, never rejected.
#pragma once

#include <string>
#include <string_view>

namespace vardex::devicemodel {

std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);

}  // namespace vardex::devicemodel
