#pragma once
// IniSource over the settings store: every lookup reads the file again with the shared INI
// access rules (case-insensitive names, 8-bit and UTF-16LE-with-BOM files, capacity 260).
#include "skin/core/ini_source.h"

#include <filesystem>

namespace vardex::skin {

class StoreIniSource final : public IniSource {
public:
    explicit StoreIniSource(std::filesystem::path path) : path_(std::move(path)) {}
    std::string getString(std::string_view section, std::string_view key,
                          std::string_view fallback) const override;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace vardex::skin
