// What instances of vardex-tolmar say to each other, and the names of the single-instance lock.
// Message numbers and tags are those of the main window's private messages.
#pragma once

#include "platform/os/instance_message.h"

#include <cstdint>
#include <string_view>

namespace vardex::app {

// The running instance's answer: the letters M, A, I, N from the most significant byte down.
inline constexpr std::uint32_t kInstanceMarker = 0x4D41494E;

// Open the main window (a second start): tag O, P, E, N.
inline constexpr platform::os::InstanceMessage kOpenMessage{0x5350, 0x4F50454E};
// Run the exit sequence ("/Kill"): tag K, I, L, L from the least significant byte up.
inline constexpr platform::os::InstanceMessage kKillMessage{0x4D4B, 0x4C4C494B};
// Read the keyboard's profile again (vardexctl after it changed key maps or macros): tag P, R,
// O, F.
inline constexpr platform::os::InstanceMessage kProfileMessage{0x5452, 0x50524F46};

// The lock file is named after the instance mutex; the socket lies beside it.
inline constexpr std::string_view kInstanceMutexName = "NARVEL08";
// Name of the per-user runtime folder ($XDG_RUNTIME_DIR/vardex-tolmar/).
inline constexpr std::string_view kRuntimeFolderName = "vardex-tolmar";

}  // namespace vardex::app
