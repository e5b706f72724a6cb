// What a start of vardex-tolmar does, decided from its switches and from the single-instance
// lock: run as the instance, ask the running instance to open its window or to exit, or print.
#pragma once

#include "app/command_line.h"

#include <span>

namespace vardex::app {

enum class InstanceState {
  Free,         // this process took the lock: no other instance runs
  Running,      // another process holds the lock
  Unavailable,  // no private runtime folder or no lock file: single instance cannot be kept
};

enum class StartAction {
  PrintHelp,        // print the help text, exit 0
  PrintVersion,     // print the version, exit 0
  RunAsInstance,    // the lock is ours: run
  RunUnguarded,     // run without the instance channel (say so once on stderr)
  SendOpenAndExit,  // deliver the open message to the running instance, exit 0
  SendKillAndExit,  // deliver the exit message to the running instance, exit 0
};

struct StartDecision {
  StartAction action = StartAction::RunAsInstance;
  bool suppressAutoShow = false;  // "/Start" was given
  friend bool operator==(const StartDecision&, const StartDecision&) = default;
};

// The switches are walked in order: "--help" or "--version" ends the walk at once; "/Kill" with a
// running instance ends it with the exit request, and without one is ignored; "/Start" only sets
// suppressAutoShow. Then a running instance gets the open request.
StartDecision DecideStart(std::span<const Switch> switches, InstanceState instance);

}  // namespace vardex::app
