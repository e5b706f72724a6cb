#include "session/language_session.h"

#include "keys/text_encoding.h"
#include "keys/text_format.h"
#include "persistence/user_data_folder.h"

namespace vardex::session {

LanguageSession::LanguageSession(persistence::SettingsPaths paths)
    : settings_(std::move(paths)),
      language_(
          settings_.Paths().installFolder, settings_,
          [] { return persistence::SystemDefaultLanguageId(persistence::ProcessEnvironment()); }),
      texts_(language_) {
  persistence::RemoveAbandonedSaves(settings_.Paths());
}

std::u16string LanguageSession::ProfileFormatError(const std::filesystem::path& file) const {
  return keys::FormatWithText(texts_.GetText("PROFILE_FORMAT_ERROR"),
                              keys::FromUtf8(file.string()));
}

}  // namespace vardex::session
