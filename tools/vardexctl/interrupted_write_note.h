// What vardexctl says about an interrupted configuration write (session/interrupted_write.h):
// a note on stderr on every command while one is pending, and the refusal of the commands that
// would build a new write on top of the keyboard's half-written state.
#pragma once

#include <filesystem>
#include <string>

#include "device/device_link.h"

namespace vardex::ctl {

// The user data folder the tray utility and vardexctl keep the profile cache and journal in.
std::filesystem::path CtlUserDataFolder();

// Prints a note on stderr when the folder's journal is pending or damaged. after: the command
// that just ran left it (its write was cut short), as opposed to one found before it ran.
void NoteInterruptedWrite(const std::filesystem::path& userDataFolder, bool after);

// kExitFailure, with a message naming 'vardexctl repair', while an interrupted write is pending
// on the connected keyboard's link; kExitOk otherwise (also when the keyboard cannot be held:
// the command's own hold then says so). what: the command's name for the message.
int RefuseWhileWritePending(device::DeviceLink& link, const std::string& what);

}  // namespace vardex::ctl
