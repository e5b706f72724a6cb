// Starting a program that lives on by itself: its own session, not our child once started, no
// arguments beyond its own path, a working folder of the caller's choosing.
#pragma once

#include <filesystem>

namespace vardex::platform::os {

// True when path names a regular file (after symbolic links) that this user may execute.
bool IsExecutableFile(const std::filesystem::path& path);

// Starts program (an absolute path) with argv = { program } and this process's environment, in a
// new session, with standard input from /dev/null and workingFolder as its current folder. The
// program is started through an intermediate process that ends at once, so it is never our child
// and leaves no zombie behind. Returns 0 once the program's image was executed, else the errno
// of the step that failed (entering workingFolder, executing program, or creating the processes).
// Safe to call from a threaded program: between fork and exec only async-signal-safe calls run.
int StartDetached(const std::filesystem::path& program, const std::filesystem::path& workingFolder);

}  // namespace vardex::platform::os
