// The language lookup vardexctl names keys and words messages with: the tray utility's language
// file, found the way the tray utility finds it.
#pragma once

#include "persistence/settings_paths.h"
#include "session/language_session.h"

namespace vardex::ctl {

inline session::LanguageSession CtlLanguages() {
  return session::LanguageSession(
      persistence::ResolveSettingsPaths(persistence::RunningExecutableFolder()));
}

}  // namespace vardex::ctl
