/*
 * Explains why a keyboard that is present cannot be opened. The denied interfaces are gathered
 * first; only if there are some are the rule folders searched, and the result is logged and
 * returned. The text then depends on whether a rule file was found.
 */
#include "device/access_diagnosis.h"

#include <system_error>

#include "device/supported_devices.h"
#include "platform/os/log.h"

namespace vardex::device {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRuleName = "70-vardex-tolmar.rules";

// The error_code overload does not throw: a folder that is missing or cannot be searched simply
// counts as holding no rule.
bool IsFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

}  // namespace

std::optional<fs::path> FindInstalledUdevRule(const fs::path& programFolder) {
  std::vector<fs::path> candidates;
  // An empty folder would yield the relative path "lib/udev/rules.d", which would be looked up in
  // the current directory.
  if (!programFolder.empty()) {
    // "/opt/x/bin" leads to "/opt/x/lib/udev/rules.d". A trailing slash would make parent_path()
    // strip only the slash and keep "bin".
    candidates.push_back(programFolder.parent_path() / "lib/udev/rules.d" / kRuleName);
  }
  for (const char* folder :
       {"/etc/udev/rules.d", "/usr/lib/udev/rules.d", "/usr/local/lib/udev/rules.d"}) {
    candidates.push_back(fs::path(folder) / kRuleName);
  }
  for (const fs::path& candidate : candidates) {
    if (IsFile(candidate)) return candidate.lexically_normal();
  }
  return std::nullopt;
}

std::optional<PermissionProblem> FindPermissionProblem(
    const std::shared_ptr<platform::HidBackend>& backend, const fs::path& programFolder) {
  std::vector<std::string> denied = DeniedCommandInterfaces(backend);
  if (denied.empty()) return std::nullopt;
  PermissionProblem problem{std::move(denied), FindInstalledUdevRule(programFolder)};
  platform::os::Log(platform::os::LogArea::Device, platform::os::LogLevel::Info,
                    DescribePermissionProblem(problem));
  return problem;
}

std::string DescribePermissionProblem(const PermissionProblem& problem) {
  std::string text = "a Vardex Tolmar keyboard was found, but no permission to open it";
  // Only the first denied path is named, however many there are.
  if (!problem.deniedPaths.empty()) text += " (" + problem.deniedPaths.front() + ")";
  if (problem.installedRule) {
    text += ": the udev rule " + problem.installedRule->string() +
            " gives the person at the seat access; make udev apply it with '" +
            std::string(kUdevReloadCommand) + "', or plug the keyboard in again";
  } else {
    text += ": install the udev rule " + std::string(kUdevRuleFile) + " as " +
            std::string(kUdevRuleInstalledPath) + " (or in /etc/udev/rules.d), then run '" +
            std::string(kUdevReloadCommand) + "', or plug the keyboard in again";
  }
  return text;
}

}  // namespace vardex::device
