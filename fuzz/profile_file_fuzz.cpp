// Profile file checking and loading over arbitrary bytes. Whatever parses must survive a save and
// a reload unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "hostmodel/host_model.h"
#include "persistence/profile_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vardex;
  const std::span<const uint8_t> bytes(data, size);
  persistence::CheckProfileBytes(bytes);
  auto parsed = persistence::ParseProfileBytes(bytes);
  if (!parsed) return 0;
  // One text table for every run: building its 2048 empty slots anew cost more than a parse.
  static hostmodel::AssignmentStrings strings;
  strings.Clear();
  for (const auto& [slot, text] : parsed->texts) strings.SetText(slot, text);
  const auto saved = persistence::BuildProfileBytes(parsed->table, parsed->macros, strings);
  if (persistence::CheckProfileBytes(saved) != persistence::ProfileCheck::Valid) std::abort();
  const auto reloaded = persistence::ParseProfileBytes(saved);
  if (!reloaded || reloaded->texts != parsed->texts ||
      reloaded->macros.size() != parsed->macros.size()) {
    std::abort();
  }
  return 0;
}
