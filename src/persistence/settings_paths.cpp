/*
 * Works out the folders from the environment and from where the executable lies. Each environment
 * lookup tries its own variable first and falls back to a folder under HOME; when neither gives an
 * absolute path the result is empty, and callers must test for that. The environment comes in as a
 * function, so the lookups share no state and can run in any order.
 */
#include "persistence/settings_paths.h"

#include <cstdlib>

namespace vardex::persistence {
namespace fs = std::filesystem;
namespace {

// The variable's value when it is an absolute path. An empty or relative value counts as unset,
// as the XDG base directory rules ask (a relative one would depend on the current folder).
std::optional<fs::path> AbsoluteFolder(const EnvironmentLookup& environment, const char* name) {
  auto value = environment(name);
  if (!value || value->empty()) return std::nullopt;
  fs::path folder(*value);
  if (!folder.is_absolute()) return std::nullopt;
  return folder;
}

fs::path XdgFolder(const EnvironmentLookup& environment, const char* variable,
                   const char* homeRelative) {
  if (auto folder = AbsoluteFolder(environment, variable)) return *folder;
  if (auto home = AbsoluteFolder(environment, "HOME")) return *home / homeRelative;
  return {};
}

}  // namespace

EnvironmentLookup ProcessEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

fs::path FindInstallationFolder(const fs::path& executableFolder) {
  std::error_code error;
  // The error_code overloads make an unreadable folder count as not holding the data instead of
  // throwing.
  if (fs::is_directory(executableFolder / kSkinsFolderName, error) ||
      fs::is_regular_file(executableFolder / "Lang0409.ini", error)) {
    return executableFolder;
  }
  // lexically_normal only edits the text: "/opt/app/bin" gives "/opt/app/share/vardex-tolmar",
  // without touching the disk or resolving links.
  return (executableFolder / ".." / "share" / "vardex-tolmar").lexically_normal();
}

fs::path UserDataFolderFrom(const EnvironmentLookup& environment) {
  const fs::path base = XdgFolder(environment, "XDG_DATA_HOME", ".local/share");
  // An empty base stays empty; appending the product name to it would make a path relative to the
  // current folder.
  return base.empty() ? fs::path() : base / kProductFolderName;
}

fs::path ConfigFolderFrom(const EnvironmentLookup& environment) {
  return XdgFolder(environment, "XDG_CONFIG_HOME", ".config");
}

fs::path CacheFolderFrom(const EnvironmentLookup& environment) {
  const fs::path base = XdgFolder(environment, "XDG_CACHE_HOME", ".cache");
  return base.empty() ? fs::path() : base / kProductFolderName;
}

SettingsPaths ResolveSettingsPaths(const fs::path& executableFolder,
                                   const EnvironmentLookup& environment) {
  return SettingsPaths{FindInstallationFolder(executableFolder), UserDataFolderFrom(environment),
                       ConfigFolderFrom(environment)};
}

fs::path RunningExecutableFolder() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return fs::current_path(error);
  return self.parent_path();
}

}  // namespace vardex::persistence
