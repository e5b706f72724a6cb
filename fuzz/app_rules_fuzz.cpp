// The application profiles file over arbitrary contents: parsing is bounded and total, a file
// that parses writes back to text that parses to the same rules, and deciding a window with them
// stays in range.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "session/app_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vardex::session;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const AppRulesParse parsed = ParseAppRules(text);
  if (!parsed.rules) {
    if (parsed.error.empty()) std::abort();
    return 0;
  }
  const AppRulesParse again = ParseAppRules(FormatAppRules(*parsed.rules));
  if (!again.rules || !(*again.rules == *parsed.rules)) std::abort();
  const AppDecision decision = DecideProfile(*parsed.rules, {{"firefox", "Steam"}, "a title"});
  if (decision.profile < kLeaveProfile || decision.profile > 2) std::abort();
  if (decision.rule >= static_cast<int>(parsed.rules->rules.size())) std::abort();
  return 0;
}
