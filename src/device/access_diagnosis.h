// "Found, but no permission": the keyboard's command interface is there, but this user may not
// open it. Every program says it the same way, with the udev rule that grants the access and the
// command that makes udev apply it (vardexctl on standard error, the desktop utility to its user).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hid/hid_backend.h"

namespace vardex::device {

// Makes udev read its rules again and apply them to the hidraw nodes already present.
inline constexpr std::string_view kUdevReloadCommand =
    "sudo udevadm control --reload-rules && sudo udevadm trigger --subsystem-match=hidraw "
    "--action=change";

struct PermissionProblem {
  std::vector<std::string> deniedPaths;  // the command interfaces this user may not open
  // The rule as installed, found where udev reads it; nullopt when it is in none of those places.
  std::optional<std::filesystem::path> installedRule;
};

// Where udev would read our rule from, the installation's own folder first
// (PROGRAM_FOLDER/../lib/udev/rules.d, for an install under another prefix), then
// /etc/udev/rules.d, /usr/lib/udev/rules.d and /usr/local/lib/udev/rules.d. nullopt when none
// holds it.
std::optional<std::filesystem::path> FindInstalledUdevRule(
    const std::filesystem::path& programFolder);

// The problem when a supported keyboard's command interface is there and may not be opened;
// nullopt when there is none (no keyboard, or one this user may open).
std::optional<PermissionProblem> FindPermissionProblem(
    const std::shared_ptr<platform::HidBackend>& backend,
    const std::filesystem::path& programFolder);

// One paragraph for people: "found, but no permission: ..." with the interface, the rule's
// installed path (or where to install it) and the reload command.
std::string DescribePermissionProblem(const PermissionProblem& problem);

}  // namespace vardex::device
