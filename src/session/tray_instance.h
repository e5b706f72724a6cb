// The running tray utility as other programs of the user see it: where its single-instance lock
// and socket lie, the messages it accepts, and the reload request that command-line tools send
// after they changed the keyboard's key maps or macros behind its back.
#pragma once

#include "platform/os/instance_client.h"
#include "platform/os/instance_message.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace vardex::session {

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

struct InstancePlace {
  std::filesystem::path folder;
  std::filesystem::path lockFile;  // FOLDER/NARVEL08.lock
  std::filesystem::path socket;    // FOLDER/NARVEL08.sock
};

// The place inside an already checked private folder.
InstancePlace InstancePlaceIn(const std::filesystem::path& folder);
// $XDG_RUNTIME_DIR/vardex-tolmar/, else /tmp/vardex-tolmar-UID/, created with mode 0700 and
// checked (ours, not writable by others); nullopt when neither is fit.
std::optional<InstancePlace> UserInstancePlace();

enum class ReloadRequest {
  Accepted,     // the running utility took the request (it reloads now or once edits are applied)
  NoInstance,   // no tray utility of this user is running
  NotAnswered,  // one seems to run but did not take the request
};

// Asks this user's running tray utility to read the keyboard's configuration again. Waits at most
// `answerLimit` for its answer; returns at once when none runs.
ReloadRequest RequestTrayReload(
    std::chrono::milliseconds answerLimit = std::chrono::milliseconds(5000));

}  // namespace vardex::session
