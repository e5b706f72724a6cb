// SIGTERM and SIGINT as a readable descriptor, so that the event loop ends the program in order
// instead of a handler interrupting whatever runs.
#pragma once

#include "platform/os/unique_fd.h"

namespace vardex::duvizodu {

// Blocks SIGTERM and SIGINT in the calling thread (and so in every thread it starts afterwards)
// and returns a signalfd that becomes readable when one arrives. Call it before any thread is
// started. Invalid when no signalfd could be made; the signals are then unblocked again and
// end the program the default way.
platform::os::UniqueFd BlockStopSignals();

// Consumes the pending signal of fd, so that its readiness does not fire again.
void DrainStopSignal(int fd);

}  // namespace vardex::duvizodu
