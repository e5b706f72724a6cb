// UTF-8 <-> UTF-16 conversion for the places where the core meets byte strings (command-line
// output, file names, 8-bit settings files, tests). Ill-formed input (invalid or overlong
// sequences, lone surrogates) is replaced with U+FFFD, never rejected.
#pragma once

#include <string>
#include <string_view>

namespace vardex::keys {

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
// True when text holds no ill-formed sequence (fromUtf8 would replace nothing).
bool IsValidUtf8(std::string_view text);

}  // namespace vardex::keys
