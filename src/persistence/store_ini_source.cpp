/*
 * Serves skin lookups by passing each one, with the stored path, to the INI store; the object
 * itself keeps no file contents.
 */
#include "persistence/store_ini_source.h"

#include "persistence/ini_store.h"

namespace vardex::persistence {

std::string StoreIniSource::GetString(std::string_view section, std::string_view key,
                                      std::string_view fallback) const {
  return ReadIniUtf8(path_, section, key, fallback, kIniReadCapacity);
}

std::unique_ptr<skin::IniSource> OpenSkinIni(const std::filesystem::path& path) {
  return std::make_unique<StoreIniSource>(path);
}

}  // namespace vardex::persistence
