// Language texts used as format strings ("PROFILE_FORMAT_ERROR" with a file path,
// "MACRO_ERR_MAX" with a number). The text comes from a file, so it is never handed to printf:
// only the first conversion of the expected kind takes the argument, "%%" gives "%", and every
// other '%' sequence is copied as it stands.
#pragma once

#include <string>
#include <string_view>

namespace vardex::skin {

// The first "%s" (or "%ls", "%S") takes text.
std::u16string FormatWithText(std::u16string_view format, std::u16string_view text);

}  // namespace vardex::skin
