// Lighting effects by name: the names of the language file's [MODE] section, matched ignoring
// letter case with '-' and '_' standing for spaces ("breathing", "rainbow-sweep").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "session/language_session.h"

namespace vardex::ctl {

inline constexpr int kLastEffect = 20;

// The effect's name (UTF-8); empty when the language file has none.
std::string EffectName(const session::LanguageSession& languages, int effect);
// The effect a name or number (1..20) stands for; nullopt for anything else.
std::optional<int> ParseEffect(const session::LanguageSession& languages, std::string_view text);

}  // namespace vardex::ctl
