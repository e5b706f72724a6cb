// The outcome of every keyboard transfer. The numbers are the keyboard protocol's own result codes
// (1 is success, 0 is no device or no reply, negative values name a failure); they show in logs
// and in `vardexctl --json`, so they never change.
#pragma once

#include <cstdint>
#include <string_view>

namespace vardex::device {

enum class DeviceResult : int32_t {
  Ok = 1,
  NoDevice = 0,  // no device present, or no reply after all attempts
  WriteFailed = -1,
  // Another program kept the keyboard's exchange lock longer than the link waits; nothing was sent.
  Busy = -2,
  StatusFF = -102,
  StatusFE = -103,
  ProfileOutOfRange = -201,
  // Found by the keyboard writer before anything is sent.
  MacroImageTooLarge = -301,
};

constexpr bool Succeeded(DeviceResult result) { return result == DeviceResult::Ok; }

// The protocol's number for a result, for logs and machine-readable output.
constexpr int32_t ResultCode(DeviceResult result) { return static_cast<int32_t>(result); }

// A short English description for command-line tools and logs ("no reply", ...).
std::string_view DescribeResult(DeviceResult result);

}  // namespace vardex::device
