// A command frame the simulated keyboard logged, as text for test expectations:
// "<command>@<offset> <payload in hex>", e.g. "6@99 03" for a one-byte WriteParams at offset 99.
#pragma once

#include <cstdio>
#include <string>

#include "kbsim/sim_frame.h"

namespace vardex::testing {

inline std::string FrameText(const kbsim::Frame& frame) {
  std::string text =
      std::to_string(frame[kbsim::kFrameCommand]) + "@" +
      std::to_string(frame[kbsim::kFrameOffset] | frame[kbsim::kFrameOffset + 1] << 8) + " ";
  for (int i = 0; i < frame[kbsim::kFrameLength]; ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", frame[kbsim::kFramePayload + i]);
    text += hex;
  }
  return text;
}

}  // namespace vardex::testing
