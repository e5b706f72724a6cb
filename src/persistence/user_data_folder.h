// Preparing the user data folder. On first use the folder is created and each on-board profile
// gets a copy of the factory user colour template (Skins/UserDengColor_3.userd of the
// installation folder). A folder that already exists is left exactly as it is, even when single
// files in it are missing.
#pragma once

#include <filesystem>

#include "persistence/settings_paths.h"

namespace vardex::persistence {

inline constexpr int kOnBoardProfiles = 3;

std::filesystem::path UserColourTemplatePath(const SettingsPaths& paths);

// Returns whether the folder exists afterwards. A failure is not reported any further: later
// writes into the folder fail and reads give their defaults.
bool EnsureUserDataFolder(const SettingsPaths& paths);

// Copies the factory template over the user colour file of one profile; a missing template
// gives an empty file.
bool ResetUserColourFile(const SettingsPaths& paths, int profile);

// Removes what saves killed midway left in the folders the programs save to (the user data
// folder and the settings folder); saves still running in other programs keep theirs.
void RemoveAbandonedSaves(const SettingsPaths& paths);

}  // namespace vardex::persistence
