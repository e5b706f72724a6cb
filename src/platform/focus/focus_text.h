// Texts taken from the desktop (window ids and titles) made safe to keep: bounded, well-formed
// UTF-8 without control characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vardex::platform::focus {

// Well-formed UTF-8 of at most maxBytes (cut at a character boundary); a broken sequence or a
// control character becomes U+FFFD.
std::string CleanUtf8(std::string_view text, size_t maxBytes);
// Latin-1 (ICCCM STRING) as UTF-8 of at most maxBytes.
std::string Latin1ToUtf8(std::string_view text, size_t maxBytes);
// The strings of an X11 WM_CLASS property ("instance\0class\0"), each cleaned and bounded by
// kMaxWindowIdBytes; empty strings are left out.
std::vector<std::string> SplitWmClass(std::string_view property);

}  // namespace vardex::platform::focus
