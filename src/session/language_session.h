// Everything a program needs to look texts up the way the tray utility does: the settings paths,
// the settings (for the stored language choice), the language, and the current-language "TEXT"
// lookup the core takes. Built once per program, at its start; not copyable (its parts refer to
// each other). Building it also removes the temporary files that saves killed midway left in
// the folders the programs save to.
#pragma once

#include <filesystem>
#include <string>

#include "persistence/app_settings.h"
#include "persistence/language.h"
#include "persistence/settings_paths.h"

namespace vardex::session {

class LanguageSession {
 public:
  // The system language comes from the process locale.
  explicit LanguageSession(persistence::SettingsPaths paths);
  LanguageSession(const LanguageSession&) = delete;
  LanguageSession& operator=(const LanguageSession&) = delete;

  const persistence::SettingsPaths& Paths() const { return settings_.Paths(); }
  const persistence::AppSettings& Settings() const { return settings_; }
  const persistence::Language& Language() const { return language_; }
  const keys::LanguageTexts& Texts() const { return texts_; }

  // "PROFILE_FORMAT_ERROR" formatted with the file path.
  std::u16string ProfileFormatError(const std::filesystem::path& file) const;

 private:
  persistence::AppSettings settings_;
  persistence::Language language_;
  persistence::CurrentLanguageTexts texts_;
};

}  // namespace vardex::session
