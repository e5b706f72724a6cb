// Display names of keys and list codes through the language lookup.
#include "keys/key_code_table.h"
#include "keys/text_format.h"

namespace vardex::keys {

std::u16string displayName(const LanguageTexts& texts, uint16_t keyId, size_t maxChars) {
  const KeyCodeRecord& record = keyCodeRecord(keyId);
  std::u16string name;
  if (!record.languageKey.empty()) name = texts.getText(record.languageKey);
  if (name.empty()) name = formatWithUnsigned(texts.getText(kUnknownKeyText), keyId);
  if (name.size() > maxChars) name.resize(maxChars);
  return name;
}

std::u16string nameOfListCode(const LanguageTexts& texts, uint16_t listCode) {
  for (const KeyCodeRecord& record : keyCodeTable()) {
    if (record.listCode != listCode) continue;
    if (record.languageKey.empty()) return {};
    return texts.getText(record.languageKey);
  }
  return {};
}

}  // namespace vardex::keys
