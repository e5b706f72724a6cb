#include "persistence/cini_file.h"

#include "persistence/ini_store.h"
#include "persistence/text_codec.h"
#include "keys/text_encoding.h"

namespace vardex::persistence {

void CIniFile::SetPath(std::u16string_view path) {
  path_ = std::u16string(path.substr(0, kIniFilePathCapacity - 1));
}

std::filesystem::path CIniFile::filePath() const {
  return std::filesystem::path(keys::toUtf8(path_.value_or(u"")));
}

std::optional<std::u16string> CIniFile::ReadString(std::u16string_view section,
                                                   std::u16string_view key,
                                                   std::u16string_view defaultText) const {
  if (!path_) return std::nullopt;
  std::u16string value = ReadIniString(filePath(), section, key, defaultText,
                                       kIniFileReadCapacity);
  if (value.empty()) return std::nullopt;
  return value;
}

bool CIniFile::WriteString(std::u16string_view section, std::u16string_view key,
                           std::u16string_view value) const {
  if (!path_) return false;
  return WriteIniString(filePath(), section, key, value);
}

}  // namespace vardex::persistence
