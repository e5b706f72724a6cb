#pragma once
// The skin layer's IniSource over the settings store: every lookup reads the file again with the
// shared INI access rules (case-insensitive names, 8-bit and UTF-16LE-with-BOM files, capacity
// 260).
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

// Opens the skin file at `path` for reading; the file is read at every lookup, so edits on disk
// are seen at once.
std::unique_ptr<skin::IniSource> OpenSkinIni(const std::filesystem::path& path);

}  // namespace vardex::persistence
