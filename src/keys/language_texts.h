// The language lookup the core sees: the "TEXT" section of the language file, by key.
//
// Text types: every visible text of the system is UTF-16 (std::u16string), as the language file
// holds it; macro names and text slots are UTF-16 too. Language keys are ASCII and passed as
// std::string_view. toUtf8/fromUtf8 (text_encoding.h) convert for command-line output;
// text_format.h uses texts as formats.
//
// The real lookup (the language file, persistence/language.h) implements LanguageTexts; the two
// implementations here serve tools and tests.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vardex::keys {

// The text a lookup gives when the file, the section or the key is missing.
inline constexpr std::u16string_view kMissingText = u"#Error";

class LanguageTexts {
 public:
  virtual ~LanguageTexts() = default;
  // GetText: the "TEXT" value of key; kMissingText when missing; empty when present but empty.
  virtual std::u16string GetText(std::string_view key) const = 0;
};

// Gives every key back as its own text ("IDS_KEYBOARD_ESC" -> u"IDS_KEYBOARD_ESC"). For tools
// that run without a language file.
class EchoLanguageTexts final : public LanguageTexts {
 public:
  std::u16string GetText(std::string_view key) const override;
};

// A fixed key -> text map; missing keys give kMissingText. For tests and small tools.
class MapLanguageTexts final : public LanguageTexts {
 public:
  MapLanguageTexts() = default;
  explicit MapLanguageTexts(std::map<std::string, std::u16string, std::less<>> texts)
      : texts_(std::move(texts)) {}
  void Set(std::string key, std::u16string text) { texts_[std::move(key)] = std::move(text); }
  std::u16string GetText(std::string_view key) const override;

 private:
  std::map<std::string, std::u16string, std::less<>> texts_;
};

}  // namespace vardex::keys
