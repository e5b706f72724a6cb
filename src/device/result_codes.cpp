/*
 * Maps each transfer result to a fixed English text; the views point at string literals, so they
 * stay valid for the whole run.
 */
#include "device/result_codes.h"

namespace vardex::device {

std::string_view DescribeResult(DeviceResult result) {
  switch (result) {
    case DeviceResult::Ok: return "success";
    case DeviceResult::NoDevice: return "no device or no reply";
    case DeviceResult::WriteFailed: return "writing the request failed";
    case DeviceResult::Busy: return "another program kept the keyboard busy";
    case DeviceResult::StatusFF: return "keyboard reported error status 0xFF";
    case DeviceResult::StatusFE: return "keyboard reported error status 0xFE";
    case DeviceResult::ProfileOutOfRange: return "profile index out of range";
    case DeviceResult::MacroImageTooLarge:
      return "the macros do not fit the keyboard's macro memory";
  }
  // Reached only by a number cast to DeviceResult that matches no enumerator, such as 7.
  return "unknown result";
}

}  // namespace vardex::device
