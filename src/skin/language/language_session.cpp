/*
 * Sets up the language and its texts on top of the settings and words one error message.
 */
#include "skin/language/language_session.h"

#include "persistence/text_codec.h"
#include "skin/language/text_format.h"

namespace vardex::skin {

// language_ uses settings_ and texts_ uses language_, so the class must declare them in this
// order.
LanguageSession::LanguageSession(persistence::SettingsPaths paths)
    : settings_(std::move(paths)),
      language_(settings_.paths().installFolder, settings_,
                [] { return SystemDefaultLanguageId(persistence::ProcessEnvironment()); }),
      texts_(language_) {}

std::u16string LanguageSession::profileFormatError(const std::filesystem::path& file) const {
  return FormatWithText(texts_.getText("PROFILE_FORMAT_ERROR"),
                        persistence::Utf8ToUtf16(file.string()));
}

}  // namespace vardex::skin
