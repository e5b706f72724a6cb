// The simulator's storage and transports use the shared little-endian helpers unqualified.
#pragma once

#include "platform/le_bytes.h"

namespace vardex::kbsim {

using platform::ReadLeU16;
using platform::ReadLeU32;
using platform::ReadU8;
using platform::WriteLeU16;
using platform::WriteLeU32;
using platform::WriteU8;

}  // namespace vardex::kbsim
