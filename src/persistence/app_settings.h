// The remaining settings values: the lighting switch in "zuza.ini", the stored language choice
// in the system key, and the values of the application profile section "PROFILES".
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "persistence/registry_place.h"
#include "persistence/settings_paths.h"

namespace vardex::persistence {

std::filesystem::path LightingSwitchFilePath(const SettingsPaths& paths);  // zuza.ini

class AppSettings {
 public:
  explicit AppSettings(SettingsPaths paths);

  const SettingsPaths& Paths() const { return paths_; }

  // "KEYCOLOR"/"DengCheck": on only for the exact number 1.
  bool ReadLightingSwitch() const;
  bool WriteLightingSwitch(bool on) const;

  // "dwLanguageId": nullopt when missing or not a 32-bit number.
  std::optional<uint32_t> ReadLanguageId() const;
  bool WriteLanguageId(uint32_t id) const;

  // "Flip": 0 or 1; any other request is stored as 0; read default 0.
  int ReadFlip() const;
  bool WriteFlip(int flip) const;

  // The record-delay option of the macro editor, stored under the name given (the current
  // language's text of "MACRO_ACTION_RECORD_DELAY"); same rules as "Flip".
  int ReadRecordDelay(std::u16string_view valueName) const;
  bool WriteRecordDelay(std::u16string_view valueName, int on) const;

  // PROFILE00 = row count, PROFILE01.. = the rows' file paths. Values of rows beyond the list
  // stay as they are.
  bool WriteProfileList(const std::vector<std::filesystem::path>& files) const;

 private:
  int ReadSwitchValue(std::u16string_view name) const;

  SettingsPaths paths_;
  RegistryPlace systemKey_;
  RegistryPlace applicationProfile_;
};

}  // namespace vardex::persistence
