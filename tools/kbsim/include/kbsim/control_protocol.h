// The control requests of a running simulator: one line of text in, one line out.
//
// Requests (words separated by blanks; numbers decimal or 0x-hexadecimal):
//   profile P              switch the active profile to P (0..2) as the profile key does, then
//                          announce it with consumer usage 0x0402
//   consumer USAGE         send one consumer report with USAGE (e.g. 0x0401, 0x1810, 0x1811)
//   drop N|all|off         drop the next N replies (all replies; none)
//   status ff|fe N|all     answer the next N requests (all requests) with that error status,
//                          without carrying them out
//   status off             stop forcing statuses
//   latency MS             answer each request MS milliseconds late
//   unplug-after N|off     leave the bus right after answering the N-th request from now
//   unplug | replug        leave the bus now / come back now
//   bootloader-delay MS    time spent away after the boot-loader frame
//   clear                  every fault above off (latency 0)
//   stats                  counters, as "ok present=1 profile=0 frames=..."
//   frames [N]             the last N (default 1) frames received, 128 hex digits each
//   reset-stats            zero the counters and the frame log
//   help                   the request names
// Answers start with "ok" or "error ".
#pragma once

#include <string>
#include <string_view>

#include "kbsim/sim_keyboard.h"

namespace vardex::kbsim {

std::string ExecuteControlRequest(SimKeyboard& keyboard, std::string_view line);

}  // namespace vardex::kbsim
