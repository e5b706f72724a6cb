// Display names of keys and list codes through the language lookup.
#include "keys/key_code_table.h"
#include "keys/text_format.h"

namespace vardex::keys {

// A name comes from the record's language text; an empty key or empty text falls back to the
// unknown-key text formatted with the id. maxChars counts UTF-16 units.
std::u16string DisplayName(const LanguageTexts& texts, uint16_t keyId, size_t maxChars) {
  const KeyCodeRecord& record = KeyCodeRecordOfKey(keyId);
  std::u16string name;
  if (!record.languageKey.empty()) name = texts.GetText(record.languageKey);
  if (name.empty()) name = FormatWithUnsigned(texts.GetText(kUnknownKeyText), keyId);
  if (name.size() > maxChars) name.resize(maxChars);
  return name;
}

std::u16string NameOfListCode(const LanguageTexts& texts, uint16_t listCode) {
  for (const KeyCodeRecord& record : KeyCodeRecords()) {
    // The first record with this list code decides, even when it has no language key.
    if (record.listCode != listCode) continue;
    if (record.languageKey.empty()) return {};
    return texts.GetText(record.languageKey);
  }
  return {};
}

}  // namespace vardex::keys
