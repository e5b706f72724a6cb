/*
 * Folds the switches and the lock state into one decision, without printing, sending or locking
 * anything itself.
 */
#include "app/start_decision.h"

namespace vardex::app {

StartDecision DecideStart(std::span<const Switch> switches, InstanceState instance) {
  StartDecision decision;
  for (const Switch s : switches) {
    switch (s) {
      case Switch::Help: return {StartAction::PrintHelp, decision.suppressAutoShow};
      case Switch::Version: return {StartAction::PrintVersion, decision.suppressAutoShow};
      // Does not end the walk: "/Start --help" still prints the help, with the flag set.
      case Switch::Start: decision.suppressAutoShow = true; break;
      case Switch::Verbose: break;  // logging only: the program's main sets it up
      case Switch::Kill:
        // With an instance running, "/Kill --help" returns the exit request and never reaches
        // "--help"; with none running, it prints the help.
        if (instance == InstanceState::Running) {
          decision.action = StartAction::SendKillAndExit;
          return decision;
        }
        break;
    }
  }
  switch (instance) {
    case InstanceState::Free: decision.action = StartAction::RunAsInstance; break;
    case InstanceState::Running: decision.action = StartAction::SendOpenAndExit; break;
    case InstanceState::Unavailable: decision.action = StartAction::RunUnguarded; break;
  }
  return decision;
}

}  // namespace vardex::app
