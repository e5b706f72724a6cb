/*
 * Probes three places relative to the executable, in order, before falling back to the persistence
 * rule.
 */
#include "duvizodu/companion_folders.h"

#include <system_error>

#include "persistence/settings_paths.h"

namespace vardex::duvizodu {
namespace fs = std::filesystem;

fs::path CompanionInstallationFolder(const fs::path& executableFolder) {
  // From /usr/libexec/vardex-tolmar only the third entry becomes /usr/share/vardex-tolmar; the
  // second gives /usr/libexec/share/vardex-tolmar.
  const fs::path candidates[] = {
      executableFolder,
      (executableFolder / ".." / "share" / "vardex-tolmar").lexically_normal(),
      (executableFolder / ".." / ".." / "share" / "vardex-tolmar").lexically_normal(),
  };
  for (const fs::path& candidate : candidates) {
    std::error_code error;
    // With an error_code a failed check yields false instead of throwing, so the search goes on.
    if (fs::is_regular_file(candidate / "Lang0409.ini", error) ||
        fs::is_directory(candidate / persistence::kSkinsFolderName, error)) {
      return candidate;
    }
  }
  return persistence::FindInstallationFolder(executableFolder);
}

}  // namespace vardex::duvizodu
