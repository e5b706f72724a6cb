// Everything a program needs to look texts up the way the tray utility does: the settings paths,
// the settings (for the stored language choice), the language, and the current-language "TEXT"
// lookup the core takes. Built once per program; not copyable (its parts refer to each other).
#pragma once

#include <filesystem>
#include <string>

#include "persistence/app_settings.h"
#include "persistence/settings_paths.h"
#include "persistence/language.h"

namespace vardex::session {

class LanguageSession {
 public:
  // The system language comes from the process locale.
  explicit LanguageSession(persistence::SettingsPaths paths);
  LanguageSession(const LanguageSession&) = delete;
  LanguageSession& operator=(const LanguageSession&) = delete;

  const persistence::SettingsPaths& paths() const { return settings_.paths(); }
  const persistence::AppSettings& settings() const { return settings_; }
  const persistence::Language& language() const { return language_; }
  const keys::LanguageTexts& texts() const { return texts_; }

  // "PROFILE_FORMAT_ERROR" formatted with the file path.
  std::u16string profileFormatError(const std::filesystem::path& file) const;

 private:
  persistence::AppSettings settings_;
  persistence::Language language_;
  persistence::CurrentLanguageTexts texts_;
};

}  // namespace vardex::session
