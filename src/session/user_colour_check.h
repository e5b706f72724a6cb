// Telling a damaged user colour file from one that merely lacks entries. Reads of the file never
// fail (missing entries give defaults, unparsable fields keep prior values); this check finds
// what those reads would quietly turn into something else, so the user can be told.
#pragma once

#include <cstddef>
#include <filesystem>

#include "persistence/ini_store.h"

namespace vardex::session {

// The longest scheme name the file gives back whole (longer ones are cut when read).
inline constexpr size_t kMaxSchemeNameLength = persistence::kIniReadCapacity - 1;

// True when the file exists but cannot be read as a settings file (unreadable, not a regular
// file, oversized), or when the present mode or an entry of `scheme` ("tool", "jcolor",
// "color", key colours) is present but not in its form: a mode 0..9, a tool 0 or 1, colours of
// three and key colours of four decimal fields with components 0..255. Missing entries are fine.
bool UserColourFileDamaged(const std::filesystem::path& file, int scheme);

}  // namespace vardex::session
