/*
 * Answers text lookups by key without a language file, by echoing the key or searching a map held
 * in memory.
 */
#include "keys/language_texts.h"

namespace vardex::keys {

std::u16string EchoLanguageTexts::GetText(std::string_view key) const {
  return std::u16string(key.begin(), key.end());
}

std::u16string MapLanguageTexts::GetText(std::string_view key) const {
  const auto it = texts_.find(key);
  return it == texts_.end() ? std::u16string(kMissingText) : it->second;
}

}  // namespace vardex::keys
