/*
 * Turns a text key into the wording of one language by reading that language's INI file in the
 * installation folder. An index selects an identifier, the identifier names the file, and Lookup
 * reads the key from the section its caller passes. The current language comes from the settings;
 * while none is stored it is derived from the system language and written back, so asking for it
 * can change the settings.
 */
#include "persistence/language.h"

#include <algorithm>
#include <cstdio>

#include "keys/text_encoding.h"
#include "persistence/ini_store.h"
#include "persistence/text_codec.h"

namespace vardex::persistence {
namespace {

// Widens byte by byte, which is right for 7-bit text such as the section names; keys go through
// FromUtf8 instead.
std::u16string Ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

uint32_t SubstituteSystemLanguage(uint32_t systemLanguage) {
  if (systemLanguage == 0x1004) return 0x0404;
  static constexpr uint32_t kEnglishVariants[] = {0x0809, 0x0C09, 0x1009, 0x1409, 0x1809,
                                                  0x1C09, 0x2009, 0x2409, 0x2809, 0x2C09};
  for (uint32_t variant : kEnglishVariants) {
    if (systemLanguage == variant) return kEnglishUs;
  }
  return systemLanguage;
}

uint32_t LanguageIdAtIndex(int index) {
  if (index < 0 || index >= static_cast<int>(kSupportedLanguages.size())) index = 0;
  return kSupportedLanguages[static_cast<size_t>(index)];
}

int LanguageIndexOf(uint32_t languageId) {
  if (languageId == 0) return -1;
  for (int i = 0; i < kSearchedLanguagePositions; ++i) {
    if (kSupportedLanguages[static_cast<size_t>(i)] == languageId) return i;
  }
  return -1;
}

std::filesystem::path LanguageFilePath(const std::filesystem::path& installFolder,
                                       uint32_t languageId) {
  char name[32];
  // The mask keeps the number to four hex digits, so 0x0407 gives "Lang0407.ini" and the name
  // stays well inside the buffer.
  std::snprintf(name, sizeof name, "Lang%04X.ini", static_cast<unsigned>(languageId & 0xFFFF));
  return installFolder / name;
}

Language::Language(std::filesystem::path installFolder, const AppSettings& settings,
                   SystemLanguageFn systemLanguage)
    : installFolder_(std::move(installFolder)),
      settings_(settings),
      systemLanguage_(std::move(systemLanguage)) {}

uint32_t Language::GetLanguageId() const {
  auto stored = settings_.ReadLanguageId();
  if (!stored) {
    settings_.WriteLanguageId(0);
    stored = 0;
  }
  if (*stored != 0) return *stored;
  // Without a system language function the wanted identifier is 0, which LanguageIndexOf rejects,
  // so English is chosen. A system value of 0x0809 becomes 0x0409 and is found at position 0.
  const uint32_t wanted = SubstituteSystemLanguage(systemLanguage_ ? systemLanguage_() : 0);
  const uint32_t chosen = LanguageIndexOf(wanted) >= 0 ? wanted : kEnglishUs;
  // Storing the choice lets later calls return at the test above without asking the system again.
  // The choice is returned even when the write fails.
  settings_.WriteLanguageId(chosen);
  return chosen;
}

// A stored identifier outside the list, say 0x0411, gives -1 here and is raised to 0, the English
// position.
int Language::GetLanguageIndex() const { return std::max(LanguageIndexOf(GetLanguageId()), 0); }

bool Language::ChooseLanguage(int index) const {
  if (index < 0 || index >= kSearchedLanguagePositions) return false;
  return settings_.WriteLanguageId(kSupportedLanguages[static_cast<size_t>(index)]);
}

std::u16string Language::Lookup(std::string_view section, std::string_view key, int index) const {
  return ReadIniString(LanguageFilePath(installFolder_, LanguageIdAtIndex(index)), Ascii(section),
                       keys::FromUtf8(key), keys::kMissingText, kIniReadCapacity);
}

std::u16string Language::GetText(std::string_view key, int index) const {
  return Lookup(kTextSection, key, index);
}

std::u16string Language::GetLightText(std::string_view key, int index) const {
  return Lookup(kLightSection, key, index);
}

std::u16string Language::GetModeText(std::string_view key, int index) const {
  return Lookup(kModeSection, key, index);
}

std::u16string Language::GetModeText(int mode, int index) const {
  return GetModeText(std::to_string(mode), index);
}

std::u16string CurrentLanguageTexts::GetText(std::string_view key) const {
  // The index is resolved before the text is read, so a first lookup may also store the language.
  return language_.GetText(key, language_.GetLanguageIndex());
}

}  // namespace vardex::persistence
