/*
 * Turns the outcome of opening and of writing a session::KeyboardEdit into a message and an exit
 * code. A command passes the open step's result to ReportOpened, goes on only at kExitOk, and
 * later hands the write's outcome to ReportWritten. The wording there depends on how far the write
 * got and on whether the keyboard refused or stayed silent, so the user learns whether the
 * keyboard may have changed.
 */
#include "keyboard_edit_report.h"

#include "ctl_context.h"
#include "device/result_codes.h"

namespace vardex::ctl {

using Edit = session::KeyboardEdit;

namespace {

// A write without an answer (no reply, or a write that timed out) may still have reached the
// keyboard; a refusal did not.
bool NoAnswer(device::DeviceResult result) {
  return result == device::DeviceResult::NoDevice || result == device::DeviceResult::WriteFailed;
}

}  // namespace

int ReportOpened(Edit::Opened opened, const std::string& what) {
  switch (opened) {
    case Edit::Opened::Ready: return kExitOk;
    case Edit::Opened::NoDefaultKeyMap:
      return CtlContext::Fail(what + ": " + kNoDefaultKeyMapMessage);
    case Edit::Opened::NoProfile:
      return CtlContext::Fail(what +
                              ": the keyboard does not report an active profile 0..2 "
                              "(name one with --profile)");
    case Edit::Opened::ReadFailed:
      return CtlContext::Fail(what + ": the keyboard's key maps or macros could not be read");
    case Edit::Opened::Busy:
      return CtlContext::Fail(what +
                              ": another program kept the keyboard busy; nothing was written");
  }
  // Reached only by a value outside the cases above; it counts as a failure without a message.
  return kExitFailure;
}

int ReportWritten(const Edit::WriteOutcome& outcome, const std::string& what) {
  switch (outcome.step) {
    case Edit::Written::Done: return kExitOk;
    // Ends with kExitBadInput rather than the default code, because the macros are too large; the
    // same input would meet the same limit again.
    case Edit::Written::MacroAreaFull:
      return CtlContext::Fail(what + ": the macros need " +
                                  std::to_string(outcome.needed.withoutNames) +
                                  " bytes of macro memory; the keyboard has " +
                                  std::to_string(outcome.capacity) + "; nothing was written",
                              kExitBadInput);
    case Edit::Written::NotTaken:
      // Busy is set apart first: NoAnswer does not include it, so it would otherwise be reported
      // as a refusal by the keyboard.
      if (outcome.result == device::DeviceResult::Busy) {
        return CtlContext::Fail(what +
                                ": another program kept the keyboard busy; nothing was written");
      }
      return CtlContext::FailWithResult(
          what + (NoAnswer(outcome.result)
                      ? ": a write got no reply; it is unknown whether the keyboard took the "
                        "configuration"
                      : ": the keyboard did not take the configuration"),
          outcome.result);
    // Busy has no branch here, since the data has gone out and "nothing was written" would be
    // false.
    case Edit::Written::NotClosed:
      return CtlContext::FailWithResult(
          what + (NoAnswer(outcome.result)
                      ? ": written, but the end of the configuration (EndConfig) got no reply; "
                        "it is unknown whether the keyboard keeps it"
                      : ": written, but the keyboard did not take the end of the configuration "
                        "(EndConfig); it may not keep it"),
          outcome.result);
  }
  return kExitFailure;
}

}  // namespace vardex::ctl
