// The messages and exit codes of the key and macro commands that change the keyboard through a
// session::KeyboardEdit.
#pragma once

#include <string>

#include "session/keyboard_edit.h"

namespace vardex::ctl {

// kExitOk when the edit is ready; otherwise prints why ("WHAT: ...") and returns the exit code.
int ReportOpened(session::KeyboardEdit::Opened opened, const std::string& what);
// kExitOk when written; otherwise prints why and returns the exit code (3 for macros that do not
// fit, 1 for a keyboard that did not take them, with the result code named).
int ReportWritten(const session::KeyboardEdit::WriteOutcome& outcome, const std::string& what);

}  // namespace vardex::ctl
