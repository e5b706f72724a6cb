// Language texts. No visible text is compiled in: captions, labels, tooltips, menu items,
// messages, key names and lighting mode names are looked up by key in the language file of the
// installation folder, "Lang%04X.ini" of the language identifier (Lang0409.ini), which has the
// sections "TEXT", "LIGHT" and "MODE".
//
// Nothing is cached: every lookup reads the file again (INI store rules, capacity 260), so an
// edited file takes effect at the next lookup, and lookups may run on any thread.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "keys/language_texts.h"
#include "persistence/app_settings.h"
#include "persistence/settings_paths.h"

namespace vardex::persistence {

inline constexpr uint32_t kEnglishUs = 0x0409;
inline constexpr uint32_t kGerman = 0x0407;
inline constexpr uint32_t kFrench = 0x040C;
inline constexpr uint32_t kSpanish = 0x0C0A;
inline constexpr uint32_t kChineseSimplified = 0x0804;
// Supported languages, searched over the first five positions; the others hold 0. Position 0,
// which an unknown identifier or index selects, is English.
inline constexpr std::array<uint32_t, 6> kSupportedLanguages{
    kEnglishUs, kGerman, kFrench, kSpanish, kChineseSimplified, 0};
inline constexpr int kSearchedLanguagePositions = 5;

inline constexpr std::string_view kTextSection = "TEXT";
inline constexpr std::string_view kLightSection = "LIGHT";
inline constexpr std::string_view kModeSection = "MODE";

// The system language substitution table: regional variants that share a language file.
uint32_t SubstituteSystemLanguage(uint32_t systemLanguage);
// The identifier at a language index; an index outside 0..5 selects position 0.
uint32_t LanguageIdAtIndex(int index);
// The position of an identifier among the searched positions of the supported list; -1 when it is
// not there.
int LanguageIndexOf(uint32_t languageId);
std::filesystem::path LanguageFilePath(const std::filesystem::path& installFolder,
                                       uint32_t languageId);

// The desktop's language as a language identifier, read as gettext reads it: the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty is the locale. When that locale is "C" or
// "POSIX" (or none is set) the language is English. Otherwise LANGUAGE, a colon-separated list of
// preferences, comes first when set: its first entry with a supported language decides, and a
// list without one gives English. Without LANGUAGE the locale decides. A locale maps by its
// language ("de_AT.UTF-8" -> 0x0407, "es_MX" -> 0x0C0A), except the territories with an
// identifier of their own (English ones, Chinese ones by script, "pt_BR"); an unknown one is
// English.
uint32_t SystemDefaultLanguageId(const EnvironmentLookup& environment);

class Language {
 public:
  using SystemLanguageFn = std::function<uint32_t()>;
  Language(std::filesystem::path installFolder, const AppSettings& settings,
           SystemLanguageFn systemLanguage);

  // Resolves and, when needed, stores the language: the stored "dwLanguageId" when not 0 (not
  // compared with the supported list); otherwise the substituted system language when it is
  // supported, else 0x0409, which is then stored. A stored value of the wrong type is replaced
  // by 0 first.
  uint32_t GetLanguageId() const;
  // Position of GetLanguageId() among the searched positions of the supported list; 0 when absent.
  int GetLanguageIndex() const;
  // The user's choice: stores the identifier at `index` (a searched position) as "dwLanguageId",
  // which every lookup from now on follows, in this program and in the others that read the same
  // settings. False for an index outside the searched positions or a failed write.
  bool ChooseLanguage(int index) const;

  // The value of key in "TEXT", "LIGHT" or "MODE" of the file of the language at index:
  // keys::kMissingText ("#Error") when the file, section or key is missing, "" when the key is
  // present but empty.
  std::u16string GetText(std::string_view key, int index) const;
  std::u16string GetLightText(std::string_view key, int index) const;
  std::u16string GetModeText(std::string_view key, int index) const;
  std::u16string GetModeText(int mode, int index) const;

  std::u16string Lookup(std::string_view section, std::string_view key, int index) const;
  const std::filesystem::path& InstallFolder() const { return installFolder_; }

 private:
  std::filesystem::path installFolder_;
  const AppSettings& settings_;
  SystemLanguageFn systemLanguage_;
};

// The "TEXT" lookup in the current language (GetLanguageIndex() at every call), as the core's
// key-name and message code sees it.
class CurrentLanguageTexts final : public keys::LanguageTexts {
 public:
  explicit CurrentLanguageTexts(const Language& language) : language_(language) {}
  std::u16string GetText(std::string_view key) const override;

 private:
  const Language& language_;
};

}  // namespace vardex::persistence
