// Where the system's files live on this host.
//   installation folder: the folder holding Skins/ - the executable's folder, else
//                        ../share/vardex-tolmar beside it (an installed tree);
//   user data folder:    $XDG_DATA_HOME/Vardex Tolmar (default ~/.local/share/...);
//   registry places:     typed INI files in $XDG_CONFIG_HOME (default ~/.config).
// All are built once at start-up and handed to whoever needs them.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vardex::persistence {

inline constexpr const char* kProductFolderName = "Vardex Tolmar";
inline constexpr const char* kSkinsFolderName = "Skins";

// Reads one environment variable; nullopt when unset. Tests pass their own.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
EnvironmentLookup ProcessEnvironment();

struct SettingsPaths {
  std::filesystem::path installFolder;
  std::filesystem::path userDataFolder;
  std::filesystem::path configFolder;
};

// The executable's folder when it holds the shipped data ("Skins", or the English language file
// in builds without the windows), else ../share/vardex-tolmar beside it.
std::filesystem::path FindInstallationFolder(const std::filesystem::path& executableFolder);
// $XDG_DATA_HOME, else $HOME/.local/share, then the product folder. Empty when neither is set.
// A variable holding a relative path counts as unset (here and below).
std::filesystem::path UserDataFolderFrom(const EnvironmentLookup& environment);
// $XDG_CONFIG_HOME, else $HOME/.config. Empty when neither is set.
std::filesystem::path ConfigFolderFrom(const EnvironmentLookup& environment);
// $XDG_CACHE_HOME, else $HOME/.cache, then the product folder: what the programs can rebuild
// (decoded skin pictures). Empty when neither is set.
std::filesystem::path CacheFolderFrom(const EnvironmentLookup& environment);
SettingsPaths ResolveSettingsPaths(const std::filesystem::path& executableFolder,
                                   const EnvironmentLookup& environment = ProcessEnvironment());
// The folder of the running executable (/proc/self/exe), or the current folder.
std::filesystem::path RunningExecutableFolder();

}  // namespace vardex::persistence
