/*
 * Reads, checks, writes and applies the profile rules. LoadAppRules gives a bounded text to
 * Parser, which walks it line by line, gathers one rule in rule_ and moves it into rules_ once
 * EndRule finds it complete. Parsing is all or nothing: the first error stops it and no rules are
 * returned. SaveAppRules writes what FormatAppRules produces, in the names and 1-based profiles
 * the parser reads. DecideProfile works on the rules in memory alone and touches no file.
 */
#include "session/app_rules.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "platform/os/atomic_file.h"
#include "platform/os/file_read.h"

namespace vardex::session {
namespace {

constexpr std::string_view kHeadSection = "application-profiles";
constexpr std::string_view kRuleSection = "rule";
constexpr std::string_view kKeepWord = "keep";

// Strips spaces and tabs only; a text of nothing else gives an empty view. The result points into
// the argument's characters and must not outlive them.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Changes A to Z only, whatever the locale, so the bytes of a multi-byte UTF-8 letter pass
// unchanged and such letters match only in the same case.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal takes no end for b and would read
  // past a shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  // In an empty text std::search returns the end even for an empty part, so without this line a
  // rule with no title would miss a window with no title.
  if (part.empty()) return true;
  const auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
  return it != text.end();
}

// Well-formed UTF-8 without control characters.
bool IsCleanText(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    // This refuses line breaks and tabs too, so a value that passes stays on its one line of the
    // file.
    if (c < 0x20 || c == 0x7F) return false;
    // The lead byte tells how many continuation bytes follow (extra) and gives the top bits of the
    // code point.
    size_t extra = 0;
    uint32_t code = c;
    if (c < 0x80) {
      extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      code = c & 0x07;
    } else {
      // A continuation byte where a lead byte belongs, or a byte from 0xF8 up.
      return false;
    }
    // The whole sequence must lie inside the text: a three-byte lead at index 0 of a two-byte text
    // has 0 + 2 >= 2 and is refused before anything past the end is read.
    if (extra > 0 && i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
      code = (code << 6) | (next & 0x3F);
    }
    // The least code point each length may carry, indexed by extra. C0 AF decodes to 0x2F, which
    // is below 0x80, so this overlong form is refused; surrogates and codes past 0x10FFFF go the
    // same way.
    static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::optional<int> ParseSmallNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so the end is checked as well: "2x"
  // is refused, as are an empty text, "+2" and a number too large for int.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "1".."3" as 0..2.
std::optional<int> ParseProfile(std::string_view text) {
  const auto number = ParseSmallNumber(text);
  if (!number || *number < 1 || *number > 3) return std::nullopt;
  return *number - 1;
}

// Reads one text once: the members carry the state from line to line and are not reset, so a
// second text needs a new Parser. The head section must come first and only once; rules follow it.
// The text is held as a view and has to live until Run returns.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  AppRulesParse Run() {
    if (text_.size() > kMaxAppRulesFileBytes) return Fail(0, "the file is too large");
    // A UTF-8 byte order mark would otherwise stand before the first "[" or "#" and spoil that
    // line.
    if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
    size_t start = 0;
    // After a final newline this gives one more, empty line, which Line skips; start then lies
    // past the size and the loop ends.
    while (start <= text_.size() && error_.empty()) {
      size_t end = text_.find('\n', start);
      if (end == std::string_view::npos) end = text_.size();
      std::string_view line = text_.substr(start, end - start);
      // Accepts files with CRLF line ends.
      if (line.ends_with('\r')) line.remove_suffix(1);
      ++lineNumber_;
      Line(Trim(line));
      start = end + 1;
    }
    if (!error_.empty()) return {std::nullopt, error_, errorLine_};
    // No section header follows the last rule, so it is closed here.
    if (!EndRule()) return {std::nullopt, error_, errorLine_};
    if (!sawHead_) return Fail(0, "the [application-profiles] section is missing");
    if (!version_) return Fail(0, "the version is missing");
    return {rules_, {}, 0};
  }

 private:
  AppRulesParse Fail(size_t line, std::string message) {
    return {std::nullopt, std::move(message), line};
  }
  void Error(std::string message) {
    // Keeps the first error and its line; a later one would hide the cause.
    if (!error_.empty()) return;
    error_ = std::move(message);
    errorLine_ = lineNumber_;
  }

  void Line(std::string_view line) {
    if (line.empty() || line.front() == '#' || line.front() == ';') return;
    if (line.front() == '[') {
      SectionLine(line);
      return;
    }
    // Splits at the first "=", so a value may hold more of them: "title = a=b" gives the title
    // "a=b".
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return Error("a line that is no \"name = value\"");
    const std::string_view name = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (!IsCleanText(value)) return Error("a value that is no clean UTF-8 text");
    if (section_ == Part::None) return Error("a value before the first section");
    if (section_ == Part::Head) return HeadValue(name, value);
    RuleValue(name, value);
  }

  void SectionLine(std::string_view line) {
    if (!line.ends_with(']')) return Error("a section name without its \"]\"");
    // A new header ends the rule before it, and an incomplete rule is reported before the header
    // itself is looked at.
    if (!EndRule()) return;
    const std::string_view name = Trim(line.substr(1, line.size() - 2));
    if (name == kHeadSection) {
      if (sawHead_) return Error("a second [application-profiles] section");
      sawHead_ = true;
      section_ = Part::Head;
    } else if (name == kRuleSection) {
      if (!sawHead_) return Error("a rule before the [application-profiles] section");
      // EndRule has already stored the rule before, so with a limit of 64 the header of the 65th
      // is refused.
      if (rules_.rules.size() >= kMaxAppRules) return Error("more rules than the file may hold");
      section_ = Part::Rule;
      rule_ = AppRule{};
      ruleSeen_ = {};
      ruleLine_ = lineNumber_;
    } else {
      Error("an unknown section");
    }
  }

  // The names may come in any order. Only the version is required; without the others the defaults
  // of AppRules hold, which are off and keep.
  void HeadValue(std::string_view name, std::string_view value) {
    if (name == "version") {
      if (version_) return Error("a second version");
      const auto number = ParseSmallNumber(value);
      if (!number) return Error("a version that is no number");
      if (*number != kAppRulesVersion) return Error("a version this program does not know");
      version_ = number;
    } else if (name == "enabled") {
      if (enabledSeen_) return Error("a second \"enabled\"");
      enabledSeen_ = true;
      if (value == "true") {
        rules_.enabled = true;
      } else if (value == "false") {
        rules_.enabled = false;
      } else {
        Error("\"enabled\" is neither true nor false");
      }
    } else if (name == "fallback") {
      if (fallbackSeen_) return Error("a second fallback");
      fallbackSeen_ = true;
      if (value == kKeepWord) {
        rules_.fallback = kLeaveProfile;
      } else if (const auto profile = ParseProfile(value)) {
        rules_.fallback = *profile;
      } else {
        Error("a fallback that is neither 1, 2, 3 nor keep");
      }
    } else {
      Error("an unknown name");
    }
  }

  void RuleValue(std::string_view name, std::string_view value) {
    // Separate flags are needed because the values cannot show what was given: an unset profile is
    // 0, which is also the valid first profile.
    if (name == "application") {
      if (ruleSeen_.application) return Error("a second application in one rule");
      ruleSeen_.application = true;
      rule_.application = std::string(value);
    } else if (name == "profile") {
      if (ruleSeen_.profile) return Error("a second profile in one rule");
      ruleSeen_.profile = true;
      const auto profile = ParseProfile(value);
      if (!profile) return Error("a profile that is not 1, 2 or 3");
      rule_.profile = *profile;
    } else if (name == "title") {
      if (ruleSeen_.title) return Error("a second title in one rule");
      ruleSeen_.title = true;
      rule_.title = std::string(value);
    } else {
      Error("an unknown name");
    }
  }

  // Closes the rule being read, if any; false (with the error) when it is incomplete.
  bool EndRule() {
    if (section_ != Part::Rule) return error_.empty();
    // Marks the rule as closed, so it cannot be stored twice; the next header sets the section
    // again.
    section_ = Part::None;
    const auto failAtRule = [this](std::string message) {
      error_ = std::move(message);
      // A missing field has no line of its own, so the error points at the rule's header.
      errorLine_ = ruleLine_;
      return false;
    };
    if (!ruleSeen_.application) return failAtRule("a rule without an application");
    if (!ruleSeen_.profile) return failAtRule("a rule without a profile");
    // Catches what the flags let through, such as "application =" with nothing after it.
    const std::string check = CheckAppRule(rule_);
    if (!check.empty()) return failAtRule(check);
    rules_.rules.push_back(std::move(rule_));
    return true;
  }

  enum class Part { None, Head, Rule };
  struct Seen {
    bool application = false;
    bool profile = false;
    bool title = false;
  };

  std::string_view text_;
  size_t lineNumber_ = 0;
  std::string error_;
  size_t errorLine_ = 0;
  Part section_ = Part::None;
  bool sawHead_ = false;
  std::optional<int> version_;
  bool enabledSeen_ = false;
  bool fallbackSeen_ = false;
  AppRules rules_;
  AppRule rule_;
  Seen ruleSeen_;
  size_t ruleLine_ = 0;
};

}  // namespace

AppRulesParse ParseAppRules(std::string_view text) { return Parser(text).Run(); }

// Serves the parser here and the application switch note, so a change of limits affects both. The
// lengths count bytes, not characters.
std::string CheckAppRule(const AppRule& rule) {
  if (rule.application.empty()) return "an empty application";
  if (rule.application.size() > kMaxAppIdBytes) return "an application name that is too long";
  if (rule.title.size() > kMaxTitleBytes) return "a title that is too long";
  if (!IsCleanText(rule.application) || !IsCleanText(rule.title))
    return "a value that is no clean UTF-8 text";
  // The parser trims values, so blanks at the ends would not survive writing and reading again.
  if (Trim(rule.application) != rule.application || Trim(rule.title) != rule.title)
    return "a value with spaces at its ends";
  if (rule.profile < 0 || rule.profile > 2) return "a profile that is not 1, 2 or 3";
  return {};
}

// Values go into the text unchecked, so the caller has to pass rules that fit CheckAppRule.
std::string FormatAppRules(const AppRules& rules) {
  std::string text =
      "# Application profiles of Vardex Tolmar: the keyboard's on-board profile follows the\n"
      "# application in focus. Rules are tried in order; application is the window's WM_CLASS\n"
      "# (X11) or app_id (Wayland), title an optional part of the window title, profile 1..3.\n"
      "[application-profiles]\n";
  text += "version = " + std::to_string(kAppRulesVersion) + "\n";
  text += std::string("enabled = ") + (rules.enabled ? "true" : "false") + "\n";
  text += "# 1, 2 or 3, or keep: the keyboard stays as it is when no rule matches\n";
  // The keep case needs its own branch: kLeaveProfile + 1 would be written as 0, which
  // ParseProfile refuses.
  text += "fallback = " +
          (rules.fallback == kLeaveProfile ? std::string(kKeepWord)
                                           : std::to_string(rules.fallback + 1)) +
          "\n";
  for (const AppRule& rule : rules.rules) {
    text += "\n[rule]\napplication = " + rule.application + "\n";
    text += "profile = " + std::to_string(rule.profile + 1) + "\n";
    if (!rule.title.empty()) text += "title = " + rule.title + "\n";
  }
  return text;
}

// Order decides: a rule for firefox with the title YouTube must stand before one for firefox
// alone, or it is never reached. The enabled flag is not looked at here; AppProfileSwitcher checks
// it before asking.
AppDecision DecideProfile(const AppRules& rules, const platform::focus::FocusedWindow& window) {
  for (size_t i = 0; i < rules.rules.size(); ++i) {
    const AppRule& rule = rules.rules[i];
    const bool named = std::any_of(window.ids.begin(), window.ids.end(), [&](const auto& id) {
      return EqualIgnoringCase(id, rule.application);
    });
    if (named && ContainsIgnoringCase(window.title, rule.title))
      return {rule.profile, static_cast<int>(i)};
  }
  return {rules.fallback, -1};
}

std::filesystem::path AppRulesPath(const std::filesystem::path& configFolder) {
  return configFolder / "vardex-tolmar" / kAppRulesFileName;
}

AppRulesFile LoadAppRules(const std::filesystem::path& file) {
  std::error_code error;
  // symlink_status does not follow links, so a link whose target is gone does not count as a
  // missing file.
  const auto status = std::filesystem::symlink_status(file, error);
  if (error || status.type() == std::filesystem::file_type::not_found) return {};
  const auto text = platform::os::ReadTextFileBounded(file, kMaxAppRulesFileBytes);
  if (!text) {
    return {AppRulesFileState::Damaged, {}, "the file cannot be read or is too large"};
  }
  AppRulesParse parse = ParseAppRules(*text);
  if (!parse.rules) {
    std::string where = parse.line > 0 ? "line " + std::to_string(parse.line) + ": " : "";
    return {AppRulesFileState::Damaged, {}, where + parse.error};
  }
  return {AppRulesFileState::Loaded, std::move(*parse.rules), {}};
}

bool SaveAppRules(const std::filesystem::path& file, const AppRules& rules) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (LoadAppRules(file).state == AppRulesFileState::Damaged) {
    auto kept = file;
    // += appends to the file name itself, where /= would add a path component.
    kept += ".damaged";
    std::filesystem::rename(file, kept, error);
    // Without the damaged file moved aside nothing is written, so it stays in place.
    if (error) return false;
  }
  return platform::os::WriteFileAtomically(file, FormatAppRules(rules));
}

}  // namespace vardex::session
