/*
 * Works out where the installation lies from the executable's path and derives the other paths
 * from that. Only the Skins folder and the companion program are looked up on disk; the rest is
 * joined together unchecked.
 */
#include "app/install_paths.h"

#include <system_error>

namespace vardex::app {
namespace {

namespace fs = std::filesystem;

bool IsFolder(const fs::path& p) {
  std::error_code error;
  // With the error_code overload a failed lookup counts as "no" instead of throwing.
  return fs::is_directory(p, error);
}

bool IsFile(const fs::path& p) {
  std::error_code error;
  return fs::is_regular_file(p, error);
}

}  // namespace

// For /usr/bin/vardex-tolmar this tries /usr/bin/Skins, then /usr/share/vardex-tolmar/Skins.
// lexically_normal removes the ".." as text, without following links.
std::optional<fs::path> FindInstallFolder(const fs::path& executable) {
  const fs::path own = executable.parent_path();
  if (IsFolder(own / "Skins")) return own;
  const fs::path shared = (own / kShareFolder).lexically_normal();
  if (IsFolder(shared / "Skins")) return shared;
  return std::nullopt;
}

std::optional<fs::path> FindCompanionProgram(const fs::path& executable) {
  const fs::path own = executable.parent_path();
  // The copy beside the executable wins over the one in libexec; a folder of that name is passed
  // over.
  for (const fs::path& candidate :
       {own / kCompanionProgramName,
        (own / kLibexecFolder / kCompanionProgramName).lexically_normal()}) {
    if (IsFile(candidate)) return candidate;
  }
  return std::nullopt;
}

InstallPaths BuildInstallPaths(const fs::path& executable) {
  InstallPaths paths;
  paths.executableName = executable.filename();
  paths.installFolder = FindInstallFolder(executable).value_or(executable.parent_path());
  const fs::path skins = paths.installFolder / "Skins";
  paths.helpFolder = paths.installFolder / "Help";
  paths.skinFolder = skins;
  paths.mainSkinFile = skins / "Main.ini";
  // The start of a file name, to be completed by whoever uses it.
  paths.userColourTemplatePrefix = skins / "UserDengColor_";
  paths.profileSkinFile = skins / "Profile.ini";
  paths.updateSkinFile = skins / "UpdateDlg.ini";
  paths.keyEditorSkinFile = skins / "Composite.ini";
  paths.packageFolder = paths.installFolder / "Package";
  paths.companionProgram = FindCompanionProgram(executable);
  return paths;
}

}  // namespace vardex::app
