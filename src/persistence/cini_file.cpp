/*
 * Ties string reads and writes to one remembered INI file and leaves the file work to the INI
 * store. SetPath has to come first: until then reads give nullopt and writes give false.
 */
#include "persistence/cini_file.h"

#include "keys/text_encoding.h"
#include "persistence/ini_store.h"
#include "persistence/text_codec.h"

namespace vardex::persistence {

void CIniFile::SetPath(std::u16string_view path) {
  // An empty path still counts as set, so the path_ checks below let it through.
  path_ = std::u16string(path.substr(0, kIniFilePathCapacity - 1));
}

std::filesystem::path CIniFile::FilePath() const {
  return std::filesystem::path(keys::ToUtf8(path_.value_or(u"")));
}

std::optional<std::u16string> CIniFile::ReadString(std::u16string_view section,
                                                   std::u16string_view key,
                                                   std::u16string_view defaultText) const {
  if (!path_) return std::nullopt;
  std::u16string value = ReadIniString(FilePath(), section, key, defaultText, kIniFileReadCapacity);
  // An empty result becomes nullopt whether it came from the file or from an empty default.
  if (value.empty()) return std::nullopt;
  return value;
}

bool CIniFile::WriteString(std::u16string_view section, std::u16string_view key,
                           std::u16string_view value) const {
  if (!path_) return false;
  return WriteIniString(FilePath(), section, key, value);
}

}  // namespace vardex::persistence
