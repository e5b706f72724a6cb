#include "session/language_session.h"

#include "keys/text_format.h"
#include "keys/text_encoding.h"

namespace vardex::session {

LanguageSession::LanguageSession(persistence::SettingsPaths paths)
    : settings_(std::move(paths)),
      language_(settings_.paths().installFolder, settings_,
                [] { return persistence::SystemDefaultLanguageId(persistence::ProcessEnvironment()); }),
      texts_(language_) {}

std::u16string LanguageSession::profileFormatError(const std::filesystem::path& file) const {
  return keys::FormatWithText(texts_.getText("PROFILE_FORMAT_ERROR"),
                        keys::fromUtf8(file.string()));
}

}  // namespace vardex::session
