#pragma once
// The skin layer's IniSource over the settings store, with the shared INI access rules
// (case-insensitive names, 8-bit and UTF-16LE-with-BOM files, capacity 260): the file is parsed
// once and read again only when it changes on disk.
#include <filesystem>
#include <memory>

#include "skin/core/ini_source.h"

namespace vardex::persistence {

class StoreIniSource final : public skin::IniSource {
 public:
  explicit StoreIniSource(std::filesystem::path path) : path_(std::move(path)) {}
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view fallback) const override;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Opens the skin file at `path` for reading; edits on disk are seen at the next lookup.
std::unique_ptr<skin::IniSource> OpenSkinIni(const std::filesystem::path& path);

}  // namespace vardex::persistence
