/*
 * Builds the program's text lookup in layers: the settings come first, the language choice reads
 * them, and the text lookup reads the language.
 */
#include "session/language_session.h"

#include "keys/text_encoding.h"
#include "keys/text_format.h"
#include "persistence/user_data_folder.h"
#include "platform/os/atomic_file.h"
#include "session/app_rules.h"

namespace vardex::session {

// The members are built in the order the class declares them, and each takes the one before it, so
// reordering the fields would hand out references to unbuilt objects.
LanguageSession::LanguageSession(persistence::SettingsPaths paths)
    : settings_(std::move(paths)),
      language_(
          settings_.Paths().installFolder, settings_,
          [] { return persistence::SystemDefaultLanguageId(persistence::ProcessEnvironment()); }),
      texts_(language_) {
  persistence::RemoveAbandonedSaves(settings_.Paths());
  // The application profiles' rules file keeps a folder of its own.
  if (!settings_.Paths().configFolder.empty()) {
    platform::os::RemoveAbandonedSaves(AppRulesPath(settings_.Paths().configFolder).parent_path());
  }
}

std::u16string LanguageSession::ProfileFormatError(const std::filesystem::path& file) const {
  return keys::FormatWithText(texts_.GetText("PROFILE_FORMAT_ERROR"),
                              keys::FromUtf8(file.string()));
}

}  // namespace vardex::session
