#pragma once
// A minimal read-only INI reader for 8-bit skin files, behind IniSource.
#include "skin/core/ini_source.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vardex::skin {

// Longest value a read returns, in characters (capacity 260 minus the terminator).
inline constexpr std::size_t kIniValueLimit = 259;

// Finds `key` in `section` of INI text. Lines are "[section]" or "key=value"; lines starting with
// ';' or '#' and lines without '=' are skipped; blanks around names and values are dropped and a
// trailing '\r' is ignored. The first matching section and key win. Returns nothing when absent.
std::optional<std::string> findIniValue(std::string_view text, std::string_view section,
                                        std::string_view key);

class SimpleIniFile final : public IniSource {
public:
    explicit SimpleIniFile(std::filesystem::path path) : path_(std::move(path)) {}
    std::string getString(std::string_view section, std::string_view key,
                          std::string_view fallback) const override;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace vardex::skin
