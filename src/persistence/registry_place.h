// A registry key of the current user, kept as one section of a typed INI file. Values keep
// their type: a line "name=dword:00000409" is a 32-bit number, "name=sz:text" a string; a line
// of any other form has no type we know and reads as the wrong type. Value names compare
// without regard to letter case, as registry names do; characters that would break the INI line
// ('%', '=', a leading ';' or '[', blanks at either end) are stored %-escaped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/settings_paths.h"

namespace vardex::persistence {

class RegistryPlace {
 public:
  RegistryPlace(std::filesystem::path file, std::u16string section);

  // nullopt when the value is missing or of another type.
  std::optional<uint32_t> ReadDword(std::u16string_view name) const;
  std::optional<std::u16string> ReadString(std::u16string_view name) const;
  // Creates the file's folder when needed. false when the file cannot be written.
  bool WriteDword(std::u16string_view name, uint32_t value) const;
  bool WriteString(std::u16string_view name, std::u16string_view value) const;

  const std::filesystem::path& File() const { return file_; }

 private:
  std::optional<std::u16string> ReadRaw(std::u16string_view name) const;
  bool WriteRaw(std::u16string_view name, std::u16string_view stored) const;

  std::filesystem::path file_;
  std::u16string section_;
};

// The system key "Software\Plexo_J7Q": $XDG_CONFIG_HOME/Plexo_J7Q.ini.
RegistryPlace SystemKey(const SettingsPaths& paths);
// The application framework's per-application profile, section "PROFILES" of registry root
// "Zentrix_Morlani", application "Vardex Tolmar": $XDG_CONFIG_HOME/Zentrix_Morlani/Vardex
// Tolmar.ini.
RegistryPlace ApplicationProfile(const SettingsPaths& paths);

std::u16string EscapeValueName(std::u16string_view name);
std::u16string UnescapeValueName(std::u16string_view stored);

}  // namespace vardex::persistence
