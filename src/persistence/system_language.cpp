#include <optional>
#include <string>
#include <string_view>

#include "persistence/language.h"

namespace vardex::persistence {
namespace {

struct LocaleLanguage {
  std::string_view locale;  // language_TERRITORY, or a bare language for all its territories
  uint32_t id;
};

// Territories that need an identifier of their own come first: the English ones (the substitution
// table folds them into 0x0409), the Chinese scripts (Singapore writes Simplified Chinese, Taiwan,
// Hong Kong and Macao Traditional) and Brazil. Every other locale is mapped by its language alone,
// so "de_AT" reads the German file and "es_MX" the Spanish one.
constexpr LocaleLanguage kLocales[] = {
    {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_NZ", 0x1409},
    {"en_IE", 0x1809}, {"en_ZA", 0x1C09}, {"en_JM", 0x2009}, {"en_BZ", 0x2809}, {"en_TT", 0x2C09},
    {"zh_CN", 0x0804}, {"zh_SG", 0x0804}, {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_MO", 0x1404},
    {"pt_BR", 0x0416}, {"en", 0x0409},    {"de", 0x0407},    {"fr", 0x040C},    {"es", 0x0C0A},
    {"zh", 0x0804},    {"it", 0x0410},    {"ja", 0x0411},    {"ko", 0x0412},    {"ru", 0x0419},
    {"pt", 0x0816},    {"nl", 0x0413},    {"pl", 0x0415},    {"sv", 0x041D},    {"tr", 0x041F},
    {"cs", 0x0405},
};

// "de_DE.UTF-8@euro" -> "de_DE".
std::string_view LocaleName(std::string_view value) {
  const size_t end = value.find_first_of(".@");
  return value.substr(0, end);
}

// The identifier of a locale or LANGUAGE entry; nullopt for one this table does not know.
std::optional<uint32_t> MapLocale(std::string_view value) {
  const std::string_view name = LocaleName(value);
  if (name.empty()) return std::nullopt;
  for (const auto& entry : kLocales) {
    if (entry.locale == name) return entry.id;
  }
  const std::string_view bare = name.substr(0, name.find('_'));
  for (const auto& entry : kLocales) {
    if (entry.locale == bare) return entry.id;
  }
  return std::nullopt;
}

std::optional<std::string> FirstSet(const EnvironmentLookup& environment,
                                    std::initializer_list<const char*> variables) {
  for (const char* variable : variables) {
    auto value = environment(variable);
    if (value && !value->empty()) return value;
  }
  return std::nullopt;
}

}  // namespace

uint32_t SystemDefaultLanguageId(const EnvironmentLookup& environment) {
  const std::optional<std::string> locale =
      FirstSet(environment, {"LC_ALL", "LC_MESSAGES", "LANG"});
  // LANGUAGE counts only beside a locale other than "C" ("C.UTF-8" is another locale, as for
  // the C library).
  const std::string_view name = locale ? std::string_view(*locale) : std::string_view("C");
  if (name == "C" || name == "POSIX") return kEnglishUs;
  if (const auto preferences = FirstSet(environment, {"LANGUAGE"})) {
    // Like gettext: the first entry that has a language file decides; none at all, English.
    std::string_view list = *preferences;
    while (!list.empty()) {
      const size_t colon = list.find(':');
      const std::string_view entry = list.substr(0, colon);
      list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
      const auto id = MapLocale(entry);
      if (id && LanguageIndexOf(SubstituteSystemLanguage(*id)) >= 0) return *id;
    }
    return kEnglishUs;
  }
  return MapLocale(*locale).value_or(kEnglishUs);
}

}  // namespace vardex::persistence
