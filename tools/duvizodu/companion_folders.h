// Where the companion finds the shipped data (the language file). In a build tree it lies beside
// the tray utility; installed it lies in libexec/vardex-tolmar/ while the data live in
// share/vardex-tolmar/.
#pragma once

#include <filesystem>

namespace vardex::duvizodu {

// The first of executableFolder, executableFolder/../share/vardex-tolmar and
// executableFolder/../../share/vardex-tolmar that holds the language file "Lang0409.ini" or the
// folder "Skins"; the tray utility's own rule (the executable's folder, else
// ../share/vardex-tolmar) when none does.
std::filesystem::path CompanionInstallationFolder(const std::filesystem::path& executableFolder);

}  // namespace vardex::duvizodu
