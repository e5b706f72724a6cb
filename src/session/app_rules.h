// The rules of the application profiles: which on-board profile the keyboard takes while an
// application has the focus, and what happens when no rule names the focused one. Kept in one
// small file of the user's, readable by people:
//
//   [application-profiles]
//   version = 1
//   enabled = true
//   # 1, 2 or 3, or keep: the keyboard stays as it is
//   fallback = keep
//
//   # one section per rule; the first that matches wins
//   [rule]
//   # WM_CLASS instance or class (X11), app_id (Wayland)
//   application = firefox
//   # as the profile buttons count: 1..3
//   profile = 2
//   # optional: only windows whose title holds this text
//   title = YouTube
//
// Comments take whole lines ("#" or ";"); a value runs to the end of its line.
// The file is outside input: its reading is bounded and checked, and nothing named in it is ever
// run or opened. Profiles are 0..2 in memory and 1..3 in the file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/focus/focus_source.h"

namespace vardex::session {

inline constexpr int kAppRulesVersion = 1;
// What the fallback is when the keyboard stays as it is.
inline constexpr int kLeaveProfile = -1;
inline constexpr size_t kMaxAppRules = 64;
inline constexpr size_t kMaxAppIdBytes = 128;
inline constexpr size_t kMaxTitleBytes = 256;
inline constexpr size_t kMaxAppRulesFileBytes = 64 * 1024;
inline constexpr std::string_view kAppRulesFileName = "app-profiles.ini";

struct AppRule {
  std::string application;  // matched without regard to letter case
  int profile = 0;          // 0..2
  std::string title;        // empty: any window of the application
  bool operator==(const AppRule&) const = default;
};

struct AppRules {
  bool enabled = false;
  int fallback = kLeaveProfile;  // 0..2, or kLeaveProfile
  std::vector<AppRule> rules;
  bool operator==(const AppRules&) const = default;
};

struct AppRulesParse {
  std::optional<AppRules> rules;
  std::string error;  // empty when parsed
  size_t line = 0;    // 1-based line of the error, 0 when it belongs to the whole file
};

AppRulesParse ParseAppRules(std::string_view text);
std::string FormatAppRules(const AppRules& rules);

// Checks one rule's fields as the file would hold them; the error text, or empty when fit.
std::string CheckAppRule(const AppRule& rule);

// The profile for a focused window: the first rule whose application equals one of the window's
// ids (letter case aside) and whose title, when set, is part of the window's title (ASCII letter
// case aside); else the fallback. rule: the index of the rule that matched, -1 for the fallback.
struct AppDecision {
  int profile = kLeaveProfile;
  int rule = -1;
  bool operator==(const AppDecision&) const = default;
};
AppDecision DecideProfile(const AppRules& rules, const platform::focus::FocusedWindow& window);

// --- the file

// CONFIG/vardex-tolmar/app-profiles.ini, CONFIG being $XDG_CONFIG_HOME (or ~/.config).
std::filesystem::path AppRulesPath(const std::filesystem::path& configFolder);

enum class AppRulesFileState {
  Missing,  // no file yet: the rules are empty and off
  Loaded,
  Damaged,  // unreadable, too large or not in the format: off, the file stays as it is
};

struct AppRulesFile {
  AppRulesFileState state = AppRulesFileState::Missing;
  AppRules rules;     // empty and off unless Loaded
  std::string error;  // for Damaged: what is wrong, with the line when known
};

AppRulesFile LoadAppRules(const std::filesystem::path& file);
// Writes the rules atomically, creating the folder. A damaged file that is there is kept first as
// FILE.damaged, so replacing it loses nothing.
bool SaveAppRules(const std::filesystem::path& file, const AppRules& rules);

}  // namespace vardex::session
