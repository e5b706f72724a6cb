// Macro images as a keyboard answers ReadMacroArea: any bytes, any length. A parse that succeeds
// must stay within the record limits, and its macros, built again, must parse to the same steps.
#include <cstddef>
#include <cstdint>
#include <span>

#include "devicemodel/macro_image.h"
#include "keys/language_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace dm = vardex::devicemodel;
  namespace hm = vardex::hostmodel;
  static const vardex::keys::MapLanguageTexts kTexts({{"MACRO_NEW_PREFIX", u"Macro "}});
  const dm::MacroImageParse parsed = dm::ParseMacroImage(std::span(data, size), kTexts);
  if (!parsed.Ok()) return 0;
  if (parsed.macros.size() > hm::kMacroLibraryMax) __builtin_trap();
  for (const auto& m : parsed.macros) {
    if (m.steps.size() > hm::kMacroMaxSteps || m.name.size() > hm::kMacroNameMaxChars) {
      __builtin_trap();
    }
  }
  const auto rebuilt = dm::BuildMacroImage(parsed.macros, dm::kMacroImageMaxLength);
  if (!rebuilt) return 0;  // generated names may push it past the 16-bit length
  const dm::MacroImageParse again = dm::ParseMacroImage(rebuilt->bytes, kTexts);
  if (!again.Ok() || again.macros.size() != parsed.macros.size()) __builtin_trap();
  for (size_t i = 0; i < parsed.macros.size(); ++i) {
    const auto& a = parsed.macros[i].steps;
    const auto& b = again.macros[i].steps;
    if (a.size() != b.size() || parsed.macros[i].cycles != again.macros[i].cycles) {
      __builtin_trap();
    }
    for (size_t s = 0; s < a.size(); ++s) {
      if (a[s].delay != b[s].delay || a[s].direction != b[s].direction) __builtin_trap();
    }
  }
  return 0;
}
