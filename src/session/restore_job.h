// The restore of a profile file to the keyboard, as a job: the file goes into the job's copy of
// the host model, the profile cache and the keyboard.
#pragma once

#include <filesystem>

#include "session/job_environment.h"

namespace vardex::session {

enum class RestoreOutcome {
  Restored,
  NotLoaded,   // the file does not load: the host model is unchanged
  NotWritten,  // loaded, but the cache or the keyboard did not take it
  Refused,     // no default key map of this keyboard: nothing changed (a message said why)
};

// cache: the profile cache, rewritten only when it exists.
RestoreOutcome RestoreFileToKeyboard(JobEnvironment& job, const std::filesystem::path& file,
                                     const std::filesystem::path& cache);

}  // namespace vardex::session
