/*
 * Checks language files by walking the same three sections in each document and collecting
 * findings as text lines. One check looks at a single file for absent sections, repeated keys and
 * overlong values. The other compares a translation with a reference in both directions and
 * matches the placeholders of each shared key. Keys are folded to upper case before they go into a
 * set, so spellings that differ only in ASCII case count as one key.
 */
#include "persistence/language_source.h"

#include <algorithm>
#include <set>

#include "keys/text_encoding.h"
#include "persistence/language.h"

namespace vardex::persistence {
namespace {

constexpr std::string_view kSections[] = {kTextSection, kLightSection, kModeSection};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::u16string Wide(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// Folds a to z only. The bytes of multi-byte UTF-8 characters lie outside that range and pass
// unchanged, so the result does not depend on the locale.
std::string Upper(std::u16string_view key) {
  std::string upper = keys::ToUtf8(key);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
  return upper;
}

std::string Where(std::string_view section, std::u16string_view key) {
  return "[" + std::string(section) + "] " + keys::ToUtf8(key);
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : " ") + part;
  return text.empty() ? "none" : text;
}

}  // namespace

std::vector<std::string> FormatPlaceholders(std::u16string_view text) {
  std::vector<std::string> found;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'%' || i + 1 >= text.size()) continue;
    if (text[i + 1] == u'%') {
      // Stepping over the second '%' keeps "%%d" from being read as a literal '%' followed by
      // "%d".
      ++i;
      continue;
    }
    size_t digitsEnd = i + 1;
    while (digitsEnd < text.size() && IsDigit(text[digitsEnd])) ++digitsEnd;
    // Tells a numbered argument from a field width by what follows the digits. In "%5u" the 'u'
    // makes 5 a width, while in "%1 of" the space leaves "%1" as an argument. "%12" at the end of
    // the text gives "%1", and the 2 is plain text.
    const bool widthOfConversion =
        digitsEnd < text.size() &&
        std::u16string_view(u"ldiuxXsS").find(text[digitsEnd]) != std::u16string::npos;
    if (text[i + 1] >= u'1' && text[i + 1] <= u'9' && !widthOfConversion) {
      found.push_back(keys::ToUtf8(text.substr(i, 2)));
      ++i;
      continue;
    }
    size_t j = i + 1;
    // A space is a printf flag, so "50% done" yields the placeholder "% d"; a literal percent sign
    // there has to be written "%%".
    while (j < text.size() && std::u16string_view(u"-0+ #").find(text[j]) != std::u16string::npos)
      ++j;
    const size_t widthStart = j;
    while (j < text.size() && IsDigit(text[j]) && j - widthStart < 3) ++j;
    if (j < text.size() && text[j] == u'l') ++j;
    if (j < text.size() && std::u16string_view(u"diuxXsS").find(text[j]) != std::u16string::npos) {
      found.push_back(keys::ToUtf8(text.substr(i, j - i + 1)));
      // Moves to the conversion letter, and the loop then goes on behind it. When no conversion
      // matched, i stays on the '%' and the following characters are scanned as usual.
      i = j;
    }
  }
  return found;
}

std::vector<std::string> CheckLanguageText(const IniDocument& language) {
  std::vector<std::string> findings;
  for (std::string_view section : kSections) {
    if (!language.HasSection(Wide(section))) {
      findings.push_back("[" + std::string(section) + "] is missing");
      continue;
    }
    std::set<std::string> seen;
    for (const std::u16string& key : language.Keys(Wide(section))) {
      // insert reports false for a key already in the set, so each repetition adds a finding and
      // its length is not measured.
      if (!seen.insert(Upper(key)).second) {
        findings.push_back(Where(section, key) + " is given twice");
        continue;
      }
      const auto value = language.Value(Wide(section), key);
      if (value && value->size() > kLongestLanguageValue) {
        findings.push_back(Where(section, key) + " is longer than " +
                           std::to_string(kLongestLanguageValue) + " characters");
      }
    }
  }
  return findings;
}

std::vector<std::string> CompareWithReference(const IniDocument& reference,
                                              const IniDocument& translation) {
  std::vector<std::string> findings;
  for (std::string_view section : kSections) {
    const std::u16string name = Wide(section);
    std::set<std::string> referenceKeys;
    for (const std::u16string& key : reference.Keys(name)) {
      referenceKeys.insert(Upper(key));
      const auto translated = translation.Value(name, key);
      if (!translated) {
        findings.push_back(Where(section, key) + " is missing");
        continue;
      }
      const auto wanted = FormatPlaceholders(reference.Value(name, key).value_or(u""));
      const auto given = FormatPlaceholders(*translated);
      // The lists are compared element by element, so "%1 %2" against "%2 %1" is a finding
      // although both hold the same arguments.
      if (wanted != given) {
        findings.push_back(Where(section, key) + " has the placeholders " + Joined(given) +
                           " instead of " + Joined(wanted));
      }
    }
    // The second pass finds what the first cannot see: keys that occur in the translation alone.
    for (const std::u16string& key : translation.Keys(name)) {
      if (referenceKeys.count(Upper(key)) == 0)
        findings.push_back(Where(section, key) + " is not a key of the reference");
    }
  }
  return findings;
}

}  // namespace vardex::persistence
