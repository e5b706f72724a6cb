// The tray utility's process, which the companion outlives by no more than a moment. The tray
// utility starts the companion with its process id in VARDEX_TRAY_PID; a companion started by hand
// has no such variable and runs until it is asked to stop.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/unique_fd.h"

namespace vardex::duvizodu {

inline constexpr const char* kTrayPidVariable = "VARDEX_TRAY_PID";
// The tray utility's process name as /proc/PID/comm gives it (at most 15 characters).
inline constexpr std::string_view kTrayProcessName = "vardex-tolmar";

enum class TrayWatchKind {
  RunUntilSignal,  // no variable (or an empty one): started by hand
  Watch,           // the tray utility runs as pid: end when it ends
  EndNow,          // the named process is gone or is not the tray utility (its pid was reused)
  Malformed,       // the variable holds no process id
};

struct TrayWatchPlan {
  TrayWatchKind kind = TrayWatchKind::RunUntilSignal;
  pid_t pid = 0;
  bool operator==(const TrayWatchPlan&) const = default;
};

// The name of a running process; nullopt when there is no such process.
using ProcessNameLookup = std::function<std::optional<std::string>(pid_t)>;

// What to watch, from the variable's value (nullptr when unset).
TrayWatchPlan PlanTrayWatch(const char* value, const ProcessNameLookup& nameOf);

// /proc/PID/comm without its line end; nullopt when the process does not exist.
std::optional<std::string> ProcessName(pid_t pid);
// True when pid has ended: no such process, or one that has exited but is not reaped yet.
bool ProcessEnded(pid_t pid);
// True while pid is a running tray utility.
bool TrayProcessRuns(pid_t pid);
// A descriptor that becomes readable when pid ends; invalid when the kernel has no pidfd_open
// (before 5.3) or the process is gone. Open it before checking the process's name, so that the
// descriptor and the check are about the same process.
platform::os::UniqueFd OpenPidFd(pid_t pid);

}  // namespace vardex::duvizodu
