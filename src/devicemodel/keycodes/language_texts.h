// The language lookup the core sees: the "TEXT" section of the language file, by key.
//
// Text types: every visible text of the system is UTF-16 (std::u16string), as the language file
// holds it; macro names and text slots are UTF-16 too. Language keys are ASCII and passed as
// std::string_view. toUtf8/fromUtf8 (text_encoding.h) convert for command-line output.
//
// The real lookup (the language file, in the skin layer) implements LanguageTexts; the two
// implementations here serve tools and tests.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vardex::devicemodel {

// The text a lookup gives when the file, the section or the key is missing.
inline constexpr std::u16string_view kMissingText = u"#Error";

class LanguageTexts {
 public:
  virtual ~LanguageTexts() = default;
  // GetText: the "TEXT" value of key; kMissingText when missing; empty when present but empty.
  virtual std::u16string getText(std::string_view key) const = 0;
};

// Gives every key back as its own text ("IDS_KEYBOARD_ESC" -> u"IDS_KEYBOARD_ESC"). For tools
// that run without a language file.
class EchoLanguageTexts final : public LanguageTexts {
 public:
  std::u16string getText(std::string_view key) const override;
};

// A fixed key -> text map; missing keys give kMissingText. For tests and small tools.
class MapLanguageTexts final : public LanguageTexts {
 public:
  MapLanguageTexts() = default;
  explicit MapLanguageTexts(std::map<std::string, std::u16string, std::less<>> texts)
      : texts_(std::move(texts)) {}
  void set(std::string key, std::u16string text) { texts_[std::move(key)] = std::move(text); }
  std::u16string getText(std::string_view key) const override;

 private:
  std::map<std::string, std::u16string, std::less<>> texts_;
};

// Uses a language text as a printf-style format with one unsigned argument, safely: the first
// integer conversion (%d, %i, %u, %x, %X, optionally with flags "-0+ #" and a width up to 3
// digits) takes the value; "%%" gives "%"; every other '%' sequence, and any further conversion,
// is copied as it stands. Never reads an argument that was not passed.
std::u16string formatWithUnsigned(std::u16string_view format, unsigned value);

// "%s%d"-like joining of a text and a decimal number (generated names such as macro names).
std::u16string appendDecimal(std::u16string_view prefix, long long value);

}  // namespace vardex::devicemodel
