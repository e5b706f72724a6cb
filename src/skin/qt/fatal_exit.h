#pragma once
// Ending start-up when a skinned window cannot get its background or mask picture. The process
// must not go on without them, but it says why and exits with a failure code. Tests replace the
// exit with a hook that records the call and returns.
#include <QString>

#include <functional>

namespace vardex::skin {

inline constexpr int kMissingSkinExitCode = 2;

using FatalExitHook = std::function<void(int exitCode)>;

// Replaces the exit (an empty hook restores the default: _exit, which ends the process at once,
// without exit handlers or static destructors). Returns the previous hook.
FatalExitHook SetFatalExitHook(FatalExitHook hook);

// Prints "<what> picture ... cannot be loaded" naming `file` on stderr, flushes every output
// stream, then calls the hook with
// kMissingSkinExitCode. Returns only when a hook returns.
void EndForMissingSkinPicture(const QString& what, const QString& file);

}  // namespace vardex::skin
