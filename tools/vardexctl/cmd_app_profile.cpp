/*
 * Lists or edits the application rules in one pass of load, change in memory and save. A refused
 * edit returns before the save, so the file keeps its earlier content, and a running tray utility
 * is asked to reload only after a successful save. Rule numbers and profiles count from 1 in
 * commands and output but from 0 in memory, so each crossing between the two adds or subtracts
 * one.
 */
#include "cmd_app_profile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <optional>

#include "commands.h"
#include "ctl_context.h"
#include "persistence/settings_paths.h"
#include "session/app_rules.h"
#include "session/tray_instance.h"

namespace vardex::ctl {
namespace {

using session::AppRule;
using session::AppRules;

// The whole text must be one decimal int. Empty text, "12x", " 3", "+3" and values too large for
// int give nullopt, while "-3" is accepted, so callers check the range themselves.
std::optional<int> ParseNumber(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "1".."3" as 0..2.
std::optional<int> ParseProfile(const std::string& text) {
  const auto number = ParseNumber(text);
  if (!number || *number < 1 || *number > 3) return std::nullopt;
  return *number - 1;
}

// Compares without regard to letter case. The size check comes first because this form of
// std::equal reads as many characters from b as a has, and the casts are there because tolower is
// undefined for negative char values.
bool SameId(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string ProfileText(int profile) {
  return profile == session::kLeaveProfile ? "keep" : std::to_string(profile + 1);
}

void List(const AppRules& rules, bool json, std::FILE* out) {
  if (json) {
    nlohmann::json rulesJson = nlohmann::json::array();
    for (const AppRule& rule : rules.rules) {
      rulesJson.push_back({{"application", rule.application},
                           {"profile", rule.profile + 1},
                           {"title", rule.title}});
    }
    // fallback changes type in the JSON: the string "keep" when the profile is to be left alone,
    // otherwise a number from 1.
    const nlohmann::json document = {
        {"enabled", rules.enabled},
        {"fallback", rules.fallback == session::kLeaveProfile ? nlohmann::json("keep")
                                                              : nlohmann::json(rules.fallback + 1)},
        {"rules", rulesJson}};
    // With the replace handler, bytes in an application name or title that are not UTF-8 become
    // replacement characters; the default handler would throw.
    std::fprintf(out, "%s\n",
                 document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return;
  }
  std::fprintf(out, "application profiles: %s\nfallback: %s\n", rules.enabled ? "on" : "off",
               ProfileText(rules.fallback).c_str());
  for (size_t i = 0; i < rules.rules.size(); ++i) {
    const AppRule& rule = rules.rules[i];
    // The last three strings are all empty for a rule without a title. A second rule with stored
    // profile 0 and title Draft prints as: 2. editor -> profile 1 (title contains "Draft").
    std::fprintf(out, "%zu. %s -> profile %d%s%s%s\n", i + 1, rule.application.c_str(),
                 rule.profile + 1, rule.title.empty() ? "" : " (title contains \"",
                 rule.title.c_str(), rule.title.empty() ? "" : "\")");
  }
}

// The default value means the edit was applied; otherwise error holds the text to print after the
// program's name.
struct Edit {
  int exitCode = kExitOk;
  std::string error;
};

Edit Usage(const std::string& message) { return {kExitUsage, message}; }

// Applies one editing command to rules.
Edit Change(AppRules& rules, const std::vector<std::string>& args) {
  // args must not be empty; RunAppProfileCommand checks that before it calls.
  const std::string& verb = args[0];
  const size_t count = args.size() - 1;
  if (verb == "on" || verb == "off") {
    if (count != 0) return Usage(verb + " takes no arguments");
    rules.enabled = verb == "on";
  } else if (verb == "fallback") {
    if (count != 1) return Usage("fallback takes 1, 2, 3 or keep");
    const auto profile = ParseProfile(args[1]);
    if (!profile && args[1] != "keep") return Usage("fallback takes 1, 2, 3 or keep");
    // After the check above, a missing profile can only mean the word "keep".
    rules.fallback = profile.value_or(session::kLeaveProfile);
  } else if (verb == "add") {
    if (count < 2 || count > 3) return Usage("add takes APP PROFILE [TITLE]");
    const auto profile = ParseProfile(args[2]);
    if (!profile) return Usage("the profile is 1, 2 or 3");
    AppRule rule{args[1], *profile, count == 3 ? args[3] : std::string()};
    // Both refusals come before push_back, so a rule that is invalid or one too many leaves the
    // list as it was.
    if (const std::string problem = session::CheckAppRule(rule); !problem.empty())
      return {kExitBadInput, "this rule cannot be kept: " + problem};
    if (rules.rules.size() >= session::kMaxAppRules)
      return {kExitBadInput, "the file holds no more rules"};
    rules.rules.push_back(std::move(rule));
  } else if (verb == "remove") {
    if (count != 1) return Usage("remove takes a rule number or an application");
    const size_t before = rules.rules.size();
    // A text that is wholly a number counts as a rule number, never as an application name.
    // Anything else removes every rule with that name, and an unchanged list size shows that none
    // matched.
    if (const auto number = ParseNumber(args[1])) {
      if (*number < 1 || static_cast<size_t>(*number) > before)
        return {kExitBadInput, "there is no rule " + args[1]};
      rules.rules.erase(rules.rules.begin() + (*number - 1));
    } else {
      std::erase_if(rules.rules,
                    [&](const AppRule& rule) { return SameId(rule.application, args[1]); });
      if (rules.rules.size() == before) return {kExitBadInput, "no rule names " + args[1]};
    }
  } else if (verb == "move") {
    if (count != 2) return Usage("move takes N up|down|M");
    const auto from = ParseNumber(args[1]);
    const int size = static_cast<int>(rules.rules.size());
    // This also refuses an empty list, so size is at least 1 below and the clamp has a valid
    // range.
    if (!from || *from < 1 || *from > size) return {kExitBadInput, "there is no rule " + args[1]};
    int to = 0;
    if (args[2] == "up") {
      to = *from - 1;
    } else if (args[2] == "down") {
      to = *from + 1;
    } else if (const auto place = ParseNumber(args[2])) {
      to = *place;
    } else {
      return Usage("move takes N up|down|M");
    }
    // Moves past either end stop there: rule 1 "up" gives 0 and stays at 1, and place 9 among four
    // rules becomes 4.
    to = std::clamp(to, 1, size);
    AppRule rule = std::move(rules.rules[static_cast<size_t>(*from - 1)]);
    rules.rules.erase(rules.rules.begin() + (*from - 1));
    // to is the place in the finished list, so no correction is needed for the erased rule. Moving
    // 1 to 3 in A B C D leaves B C D, and inserting at index 2 gives B C A D.
    rules.rules.insert(rules.rules.begin() + (to - 1), std::move(rule));
  } else {
    return Usage("unknown app-profile command '" + verb + "'");
  }
  return {};
}

}  // namespace

AppProfileOutcome RunAppProfileCommand(const std::vector<std::string>& args, bool json,
                                       const std::filesystem::path& rulesFile, std::FILE* out,
                                       std::FILE* err) {
  if (args.empty()) {
    std::fputs("vardexctl: app-profile takes list, add, remove, move, fallback, on or off\n", err);
    return {kExitUsage, false};
  }
  session::AppRulesFile file = session::LoadAppRules(rulesFile);
  if (file.state == session::AppRulesFileState::Damaged) {
    // Never written over: the person who damaged it may want it back.
    std::fprintf(err, "vardexctl: %s cannot be used: %s\n", rulesFile.c_str(), file.error.c_str());
    return {kExitBadInput, false};
  }
  // Handled before Change because it only reads: nothing is saved and written stays false.
  if (args[0] == "list") {
    if (args.size() != 1) {
      std::fputs("vardexctl: list takes no arguments\n", err);
      return {kExitUsage, false};
    }
    List(file.rules, json, out);
    return {kExitOk, false};
  }
  const Edit edit = Change(file.rules, args);
  if (edit.exitCode != kExitOk) {
    std::fprintf(err, "vardexctl: %s\n", edit.error.c_str());
    return {edit.exitCode, false};
  }
  if (!session::SaveAppRules(rulesFile, file.rules)) {
    std::fprintf(err, "vardexctl: %s could not be written\n", rulesFile.c_str());
    return {kExitFailure, false};
  }
  // written is true after any successful save, even when the edit left the rules as they were,
  // such as "on" when already on.
  return {kExitOk, true};
}

// Works on the rules file alone and makes no keyboard connection. The reload request does not
// affect the exit code, which tells only how the edit went.
int RunAppProfile(CtlContext& context) {
  const persistence::EnvironmentLookup environment = persistence::ProcessEnvironment();
  const std::filesystem::path config = persistence::ConfigFolderFrom(environment);
  if (config.empty())
    return CtlContext::Fail("neither XDG_CONFIG_HOME nor HOME is set", kExitBadInput);
  const AppProfileOutcome outcome =
      RunAppProfileCommand(context.Args().positional, context.Args().json,
                           session::AppRulesPath(config), stdout, stderr);
  // The running tray utility reads the file again on the request that follows key changes.
  if (outcome.written) session::RequestTrayReload();
  return outcome.exitCode;
}

}  // namespace vardex::ctl
