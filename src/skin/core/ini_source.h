#pragma once
// Read access to one skin INI file: the only thing the skin layer needs from a settings store.
// persistence/store_ini_source.h implements it over the INI store (openSkinIni).
//
// Contract (the shared INI access rules): names compare without regard to letter case; a missing
// file, section or key yields `fallback`; a key present with an empty value yields "" (not the
// fallback); a value longer than 259 characters is cut to 259. Values are 8-bit text as stored.
#include <string>
#include <string_view>

namespace vardex::skin {

class IniSource {
 public:
  virtual ~IniSource() = default;
  virtual std::string GetString(std::string_view section, std::string_view key,
                                std::string_view fallback) const = 0;
};

}  // namespace vardex::skin
