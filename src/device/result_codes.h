// Signed result codes of every device command operation.
#pragma once

#include <cstdint>
#include <string_view>

namespace vardex::device {

inline constexpr int32_t kResultOk = 1;
inline constexpr int32_t kResultNoDevice = 0;  // no device present, or no reply after all attempts
inline constexpr int32_t kResultWriteFailed = -1;
// Another program kept the keyboard's exchange lock longer than the link waits; nothing was sent.
inline constexpr int32_t kResultBusy = -2;
inline constexpr int32_t kResultStatusFF = -102;
inline constexpr int32_t kResultStatusFE = -103;
inline constexpr int32_t kResultProfileOutOfRange = -201;

// A short English description for command-line tools and logs ("no reply", ...).
std::string_view DescribeResult(int32_t code);

}  // namespace vardex::device
