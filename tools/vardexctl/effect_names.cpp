/*
 * Maps effect numbers to names in the session's current language and back. ParseEffect runs its
 * name search through EffectName, so an effect whose text is missing can be reached only by
 * number.
 */
#include "effect_names.h"

#include <charconv>

#include "keys/language_texts.h"
#include "keys/linux_key_names.h"
#include "keys/text_encoding.h"

namespace vardex::ctl {
namespace {

std::string Folded(std::string_view text) {
  std::string out = keys::AsciiLower(text);
  for (char& c : out) {
    if (c == '-' || c == '_') c = ' ';
  }
  return out;
}

}  // namespace

std::string EffectName(const session::LanguageSession& languages, int effect) {
  const std::u16string name =
      languages.Language().GetModeText(effect, languages.Language().GetLanguageIndex());
  if (name.empty() || name == keys::kMissingText) return {};
  return keys::ToUtf8(name);
}

std::optional<int> ParseEffect(const session::LanguageSession& languages, std::string_view text) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Text that is a number to its last character is settled here: "21" gives nullopt without a name
  // search, while "3 x" leaves characters over and is searched as a name.
  if (!text.empty() && error == std::errc() && end == text.data() + text.size()) {
    if (number >= 1 && number <= kLastEffect) return number;
    return std::nullopt;
  }
  const std::string wanted = Folded(text);
  // Goes upward, so the lowest number wins when two names fold alike.
  for (int effect = 1; effect <= kLastEffect; ++effect) {
    const std::string name = EffectName(languages, effect);
    if (!name.empty() && Folded(name) == wanted) return effect;
  }
  return std::nullopt;
}

}  // namespace vardex::ctl
