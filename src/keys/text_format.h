// Language texts used as format strings ("UNKNOWN_KEY" with a key id, "PROFILE_FORMAT_ERROR"
// with a file path, "MACRO_ERR_MAX" with a number). The text comes from a file, so it is never
// handed to printf: only the first conversion of the expected kind takes the argument, "%%" gives
// "%", and every other '%' sequence is copied as it stands.
#pragma once

#include <string>
#include <string_view>

namespace vardex::keys {

// A printf-style format with one unsigned argument: the first integer conversion (%d, %i, %u,
// %x, %X, optionally with flags "-0+ #" and a width up to 3 digits) takes the value; "%%" gives
// "%"; every other '%' sequence, and any further conversion, is copied as it stands. Never reads an
// argument that was not passed.
std::u16string FormatWithUnsigned(std::u16string_view format, unsigned value);

// "%s%d"-like joining of a text and a decimal number (generated names such as macro names).
std::u16string AppendDecimal(std::u16string_view prefix, long long value);

// The first "%s" (or "%ls", "%S") takes text.
std::u16string FormatWithText(std::u16string_view format, std::u16string_view text);

}  // namespace vardex::keys
