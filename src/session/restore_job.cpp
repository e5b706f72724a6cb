#include "session/restore_job.h"

#include <system_error>

#include "persistence/profile_file.h"
#include "session/default_key_map_guard.h"
#include "session/profile_transfers.h"

namespace vardex::session {

RestoreOutcome RestoreFileToKeyboard(JobEnvironment& job, const std::filesystem::path& file,
                                     const std::filesystem::path& cache) {
  // The key maps are built against the keyboard's own default key map, as for Apply.
  if (!EnsureDefaultKeyMapForApply(job.Link(), job)) return RestoreOutcome::Refused;
  hostmodel::HostModel& model = job.Model();
  if (persistence::LoadProfileFile(model, file) != 1) return RestoreOutcome::NotLoaded;
  bool written = true;
  std::error_code error;
  if (std::filesystem::exists(cache, error)) {
    written = persistence::SaveProfileFile(model, cache) == 1;
  }
  if (written) written = SendRestoredModel(model, job.Writer()) == RestoreResult::Restored;
  // The keyboard may now hold any part of the file: the next Apply rewrites every profile's key
  // map, not only the current one.
  if (!written) model.macroNumberingChanged = true;
  return written ? RestoreOutcome::Restored : RestoreOutcome::NotWritten;
}

}  // namespace vardex::session
