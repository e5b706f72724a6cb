// A small utility object that remembers one INI file path and reads or writes strings in it
// (used by the skinned dialog base for its background and mask picture names).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vardex::persistence {

// Characters kept of a path, and the capacity of a read.
inline constexpr size_t kIniFilePathCapacity = 260;
inline constexpr size_t kIniFileReadCapacity = 2047;

class IniFileAccess {
 public:
  IniFileAccess() = default;
  explicit IniFileAccess(std::u16string_view path) { SetPath(path); }
  virtual ~IniFileAccess() = default;

  // Keeps the path, cut to 259 characters.
  void SetPath(std::u16string_view path);
  // The value (cut to 2046 characters), or nullopt when the value read is empty.
  std::optional<std::u16string> ReadString(std::u16string_view section, std::u16string_view key,
                                           std::u16string_view defaultText) const;
  bool WriteString(std::u16string_view section, std::u16string_view key,
                   std::u16string_view value) const;

  const std::optional<std::u16string>& Path() const { return path_; }

 private:
  std::filesystem::path FilePath() const;

  std::optional<std::u16string> path_;  // absent until a path is set
};

}  // namespace vardex::persistence
