/*
 * Decides from a process id whether there is a tray process to follow, and offers the /proc and
 * pidfd queries for following it. The plan takes its name lookup as a parameter, so it reads no
 * process data itself. The other functions ask the kernel afresh on each call and keep no state.
 */
#include "duvizodu/tray_process.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <limits>

namespace vardex::duvizodu {

TrayWatchPlan PlanTrayWatch(const char* value, const ProcessNameLookup& nameOf) {
  if (value == nullptr || *value == '\0') return {TrayWatchKind::RunUntilSignal, 0};
  const char* end = value + std::strlen(value);
  long long number = 0;
  const auto [last, error] = std::from_chars(value, end, number);
  // The whole value must be a positive number: "12x" stops before the end, and "-5" and "0" fail
  // the sign test. 3000000000 fits long long but not a 32-bit pid_t, so it is refused before the
  // cast.
  if (error != std::errc() || last != end || number <= 0 ||
      number > std::numeric_limits<pid_t>::max()) {
    return {TrayWatchKind::Malformed, 0};
  }
  const auto pid = static_cast<pid_t>(number);
  const std::optional<std::string> name = nameOf(pid);
  if (!name || *name != kTrayProcessName) return {TrayWatchKind::EndNow, pid};
  return {TrayWatchKind::Watch, pid};
}

std::optional<std::string> ProcessName(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  if (!comm || !std::getline(comm, name)) return std::nullopt;
  return name;
}

bool ProcessEnded(pid_t pid) {
  // "PID (NAME) STATE ...": the name may hold blanks and parentheses, the state follows the last
  // closing one. Z: exited, waiting for its parent; X: being removed.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!stat || !std::getline(stat, line)) return true;
  // In "42 (a) b) S" the last parenthesis is at index 8, so the state is read at index 10.
  const size_t nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= line.size()) return true;
  const char state = line[nameEnd + 2];
  return state == 'Z' || state == 'X';
}

bool TrayProcessRuns(pid_t pid) {
  // An absent name compares unequal, which covers a process that is gone. The second test is
  // needed because an exited process that is not yet reaped still has its name.
  return ProcessName(pid) == kTrayProcessName && !ProcessEnded(pid);
}

platform::os::UniqueFd OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  // A failing call returns -1, which becomes an invalid descriptor.
  return platform::os::UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
#else
  (void)pid;
  return {};
#endif
}

}  // namespace vardex::duvizodu
