/*
 * Remembers one INI file path and passes string reads and writes for it to the INI store. Without
 * a path nothing reaches the store: reads give nullopt and writes false.
 */
#include "persistence/ini_file_access.h"

#include "keys/text_encoding.h"
#include "persistence/ini_store.h"
#include "persistence/text_codec.h"

namespace vardex::persistence {

// Calling it again replaces the path. An empty path counts as set, so later calls do go to the
// store.
void IniFileAccess::SetPath(std::u16string_view path) {
  path_ = std::u16string(path.substr(0, kIniFilePathCapacity - 1));
}

std::filesystem::path IniFileAccess::FilePath() const {
  return std::filesystem::path(keys::ToUtf8(path_.value_or(u"")));
}

std::optional<std::u16string> IniFileAccess::ReadString(std::u16string_view section,
                                                        std::u16string_view key,
                                                        std::u16string_view defaultText) const {
  if (!path_) return std::nullopt;
  // The default passes through the same empty test, so an empty default cannot come back as a
  // value.
  std::u16string value = ReadIniString(FilePath(), section, key, defaultText, kIniFileReadCapacity);
  if (value.empty()) return std::nullopt;
  return value;
}

bool IniFileAccess::WriteString(std::u16string_view section, std::u16string_view key,
                                std::u16string_view value) const {
  if (!path_) return false;
  return WriteIniString(FilePath(), section, key, value);
}

}  // namespace vardex::persistence
