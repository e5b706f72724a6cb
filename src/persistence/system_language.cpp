#include <string>

#include "persistence/language.h"

namespace vardex::persistence {
namespace {

struct LocaleLanguage {
  std::string_view locale;  // language_TERRITORY, or a bare language as a fallback
  uint32_t id;
};

constexpr LocaleLanguage kLocales[] = {
    {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_NZ", 0x1409},
    {"en_IE", 0x1809}, {"en_ZA", 0x1C09}, {"en_JM", 0x2009}, {"en_BZ", 0x2809}, {"en_TT", 0x2C09},
    {"de_DE", 0x0407}, {"de_AT", 0x0C07}, {"de_CH", 0x0807}, {"fr_FR", 0x040C}, {"fr_CA", 0x0C0C},
    {"es_ES", 0x0C0A}, {"es_MX", 0x080A}, {"it_IT", 0x0410}, {"ja_JP", 0x0411}, {"ko_KR", 0x0412},
    {"zh_CN", 0x0804}, {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004}, {"ru_RU", 0x0419},
    {"pt_BR", 0x0416}, {"pt_PT", 0x0816}, {"nl_NL", 0x0413}, {"pl_PL", 0x0415}, {"sv_SE", 0x041D},
    {"tr_TR", 0x041F}, {"cs_CZ", 0x0405}, {"en", 0x0409},    {"de", 0x0407},    {"fr", 0x040C},
    {"es", 0x0C0A},    {"it", 0x0410},    {"ja", 0x0411},    {"ko", 0x0412},    {"zh", 0x0804},
    {"ru", 0x0419},    {"pt", 0x0816},    {"nl", 0x0413},    {"pl", 0x0415},
};

// "de_DE.UTF-8@euro" -> "de_DE".
std::string_view LocaleName(std::string_view value) {
  const size_t end = value.find_first_of(".@");
  return value.substr(0, end);
}

}  // namespace

uint32_t SystemDefaultLanguageId(const EnvironmentLookup& environment) {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const auto value = environment(variable);
    if (!value || value->empty()) continue;
    const std::string_view name = LocaleName(*value);
    for (const auto& entry : kLocales) {
      if (entry.locale == name) return entry.id;
    }
    const std::string_view bare = name.substr(0, name.find('_'));
    for (const auto& entry : kLocales) {
      if (entry.locale == bare) return entry.id;
    }
    return kEnglishUs;  // the first variable set decides, as the C library does
  }
  return kEnglishUs;
}

}  // namespace vardex::persistence
