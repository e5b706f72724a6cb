#include "device/result_codes.h"

namespace vardex::device {

std::string_view DescribeResult(int32_t code) {
  switch (code) {
    case kResultOk: return "success";
    case kResultNoDevice: return "no device or no reply";
    case kResultWriteFailed: return "writing the request failed";
    case kResultBusy: return "another program kept the keyboard busy";
    case kResultStatusFF: return "keyboard reported error status 0xFF";
    case kResultStatusFE: return "keyboard reported error status 0xFE";
    case kResultProfileOutOfRange: return "profile index out of range";
    // Raised above this layer by the keyboard writer before anything is sent.
    case -301: return "the macros do not fit the keyboard's macro memory";
    default: return "unknown result";
  }
}

}  // namespace vardex::device
