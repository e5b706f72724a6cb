/*
 * Turns the state of the write journal into words for the user and an exit code.
 * NoteInterruptedWrite only prints and lets the command go on; RefuseWhileWritePending is for a
 * command to call before it builds its own write, stopping on anything but kExitOk. Both ask
 * session::InterruptedWriteState, the second for the folder from CtlUserDataFolder.
 */
#include "interrupted_write_note.h"

#include <cstdio>

#include "command_table.h"
#include "ctl_context.h"
#include "device/keyboard_hold.h"
#include "persistence/settings_paths.h"
#include "session/interrupted_write.h"

namespace vardex::ctl {

std::filesystem::path CtlUserDataFolder() {
  return persistence::ResolveSettingsPaths(persistence::RunningExecutableFolder()).userDataFolder;
}

void NoteInterruptedWrite(const std::filesystem::path& userDataFolder, bool after) {
  switch (session::InterruptedWriteState(userDataFolder)) {
    case session::JournalRead::None: return;
    case session::JournalRead::Pending:
      std::fputs(after ? "vardexctl: the write was cut short and the keyboard may hold part of "
                         "it; 'vardexctl repair' sends it again once the keyboard answers\n"
                       : "vardexctl: note: an interrupted configuration write is pending; "
                         "'vardexctl repair' finishes it\n",
                 stderr);
      return;
    case session::JournalRead::Damaged:
      std::fprintf(stderr,
                   "vardexctl: note: the journal of an interrupted write (%s) is damaged and "
                   "was ignored; 'vardexctl repair --discard' removes it\n",
                   session::WriteJournalPath(userDataFolder).c_str());
      return;
  }
}

int RefuseWhileWritePending(device::DeviceLink& link, const std::string& what) {
  // A journal is also there while another program is in the middle of its write: only one seen
  // while this program holds the keyboard belongs to a write that was cut short.
  const device::KeyboardHold hold(link);
  // The left side runs first, so the journal is read while the hold is in place. A damaged journal
  // does not refuse, only a pending one does. The hold object ends with this function, so kExitOk
  // speaks for this moment and the caller needs a hold of its own to write.
  if (!hold ||
      session::InterruptedWriteState(CtlUserDataFolder()) != session::JournalRead::Pending) {
    return kExitOk;
  }
  return CtlContext::Fail(what +
                          ": an interrupted write is pending and the keyboard may hold part of "
                          "it; run 'vardexctl repair' (or 'vardexctl repair --discard') first; "
                          "nothing was written");
}

}  // namespace vardex::ctl
