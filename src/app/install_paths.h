// The absolute paths of every file the tray utility reads from its installation, fixed once at
// start from the executable's location and never changed afterwards.
//
// The installation folder is the folder holding "Skins/": the executable's own folder (a build
// tree, or an unpacked archive), else "../share/vardex-tolmar" beside the executable's folder
// (an FHS installation). The companion program lies beside the executable or in
// "../libexec/vardex-tolmar/".
#pragma once

#include <filesystem>
#include <optional>

namespace vardex::app {

struct InstallPaths {
  std::filesystem::path executableName;  // file name only
  std::filesystem::path installFolder;
  std::filesystem::path helpFolder;                       // Help/
  std::filesystem::path mainSkinFile;                     // Skins/Main.ini
  std::filesystem::path skinFolder;                       // Skins/ (the folder of every skin file)
  std::filesystem::path userColourTemplatePrefix;         // Skins/UserDengColor_
  std::filesystem::path profileSkinFile;                  // Skins/Profile.ini
  std::filesystem::path updateSkinFile;                   // Skins/UpdateDlg.ini
  std::filesystem::path keyEditorSkinFile;                // Skins/Composite.ini
  std::filesystem::path packageFolder;                    // Package
  std::optional<std::filesystem::path> companionProgram;  // none found: nothing is started
};

inline constexpr const char* kCompanionProgramName = "duvizodu";
inline constexpr const char* kShareFolder = "../share/vardex-tolmar";
inline constexpr const char* kLibexecFolder = "../libexec/vardex-tolmar";

// The folder holding "Skins/" for `executable` (an absolute path); nullopt when neither place has
// one (the start then ends for the missing skin).
std::optional<std::filesystem::path> FindInstallFolder(const std::filesystem::path& executable);

// The companion program for `executable`, when a regular file of that name exists.
std::optional<std::filesystem::path> FindCompanionProgram(const std::filesystem::path& executable);

// The whole table. Without a folder holding "Skins/" the executable's folder stands in, so the
// skin paths name where the skin was looked for.
InstallPaths BuildInstallPaths(const std::filesystem::path& executable);

}  // namespace vardex::app
