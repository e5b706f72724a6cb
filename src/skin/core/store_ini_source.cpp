/*
 * Reads skin values through the persistence library's INI reader, handing it the stored path on
 * every lookup, so the object keeps no parsed content between calls.
 */
#include "skin/core/store_ini_source.h"

#include "persistence/ini_store.h"

namespace vardex::skin {

std::string StoreIniSource::getString(std::string_view section, std::string_view key,
                                      std::string_view fallback) const {
    return persistence::ReadIniUtf8(path_, section, key, fallback, persistence::kIniReadCapacity);
}

std::unique_ptr<IniSource> openSkinIni(const std::filesystem::path& path) {
    return std::make_unique<StoreIniSource>(path);
}

}  // namespace vardex::skin
