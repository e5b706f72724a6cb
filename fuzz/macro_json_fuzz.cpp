// Macro files as vardexctl macro import reads them: any bytes. A file that is taken must hold
// only macros within the library's limits, and written out as macro export writes it, must read
// back as the same macros.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "macro_json.h"
#include "session/key_actions.h"
#include "session/macro_transfer.h"

namespace {

namespace hm = vardex::hostmodel;
namespace session = vardex::session;

bool WithinLimits(const hm::MacroRecord& macro) {
  if (macro.name.empty() || macro.name.size() > hm::kMacroNameMaxChars) return false;
  if (macro.name.find(u'\0') != std::u16string::npos || macro.cycles < 1) return false;
  if (macro.steps.size() > hm::kMacroMaxSteps) return false;
  for (const hm::MacroAction& step : macro.steps) {
    if (step.delay > hm::kMacroTypedDelayMax || step.delay % hm::kMacroTypedDelayStep != 0) {
      return false;
    }
    if (step.direction != hm::kMacroPress && step.direction != hm::kMacroRelease) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Display names for a few keys; the others are named by the key table's English names.
  static const vardex::keys::MapLanguageTexts kTexts(
      {{"IDS_KEYBOARD_A", u"A"}, {"IDS_KEYBOARD_ROLL_DOWN", u"Wheel Down"}});
  static const session::KeyNames kNames(kTexts);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vardex::ctl::MacroFile file = vardex::ctl::ParseMacroFile(text);
  if (!file.error.empty()) return 0;
  if (file.macros.size() > hm::kMacroLibraryMax) __builtin_trap();
  for (const auto& macro : file.macros) {
    if (macro.steps.size() > hm::kMacroMaxSteps) __builtin_trap();
  }
  const session::CheckedMacros checked = session::CheckImportedMacros(file.macros, kNames);
  if (!checked.error.empty()) return 0;
  vardex::ctl::Json exported = vardex::ctl::Json::array();
  for (const hm::MacroRecord& macro : checked.macros) {
    if (!WithinLimits(macro)) __builtin_trap();
    exported.push_back(vardex::ctl::MacroToJson(macro, kNames));
  }
  const vardex::ctl::MacroFile again = vardex::ctl::ParseMacroFile(vardex::ctl::JsonLine(exported));
  if (!again.error.empty()) __builtin_trap();
  const session::CheckedMacros rechecked = session::CheckImportedMacros(again.macros, kNames);
  if (!rechecked.error.empty() || rechecked.macros != checked.macros) __builtin_trap();
  return 0;
}
