/*
 * Maps single settings to their storage: the lighting switch to an INI file in the user data
 * folder, the language to the system key, and the other values to the application profile. The
 * switch-like values are stored as the texts "0" and "1" and read back through a decimal scan.
 * Writes pass on the store's result.
 */
#include "persistence/app_settings.h"

#include <array>
#include <cstdio>

#include "keys/text_encoding.h"
#include "persistence/ini_store.h"
#include "persistence/number_text.h"
#include "persistence/text_codec.h"

namespace vardex::persistence {

std::filesystem::path LightingSwitchFilePath(const SettingsPaths& paths) {
  if (paths.userDataFolder.empty()) return {};  // no home: nothing is read or written
  return paths.userDataFolder / "zuza.ini";
}

// Both places are built from the member paths_, since the parameter has been moved from; paths_
// must therefore stay declared before them.
AppSettings::AppSettings(SettingsPaths paths)
    : paths_(std::move(paths)),
      systemKey_(SystemKey(paths_)),
      applicationProfile_(ApplicationProfile(paths_)) {}

bool AppSettings::ReadLightingSwitch() const {
  std::array<int, 1> value{0};
  const std::u16string text =
      ReadIniString(LightingSwitchFilePath(paths_), u"KEYCOLOR", u"DengCheck", u"0");
  return ScanDecimalList(text, value) == 1 && value[0] == 1;
}

bool AppSettings::WriteLightingSwitch(bool on) const {
  return WriteIniString(LightingSwitchFilePath(paths_), u"KEYCOLOR", u"DengCheck",
                        on ? u"1" : u"0");
}

std::optional<uint32_t> AppSettings::ReadLanguageId() const {
  return systemKey_.ReadDword(u"dwLanguageId");
}

bool AppSettings::WriteLanguageId(uint32_t id) const {
  return systemKey_.WriteDword(u"dwLanguageId", id);
}

// A missing value gives 0, and so does a scan that stores nothing, because the slot starts at 0.
// The number is not narrowed to 0 or 1 here.
int AppSettings::ReadSwitchValue(std::u16string_view name) const {
  const auto text = applicationProfile_.ReadString(name);
  if (!text) return 0;
  std::array<int, 1> value{0};
  ScanDecimalList(*text, value);
  return value[0];
}

int AppSettings::ReadFlip() const { return ReadSwitchValue(u"Flip"); }

bool AppSettings::WriteFlip(int flip) const {
  return applicationProfile_.WriteString(u"Flip", flip == 1 ? u"1" : u"0");
}

int AppSettings::ReadRecordDelay(std::u16string_view valueName) const {
  return ReadSwitchValue(valueName);
}

bool AppSettings::WriteRecordDelay(std::u16string_view valueName, int on) const {
  return applicationProfile_.WriteString(valueName, on == 1 ? u"1" : u"0");
}

bool AppSettings::WriteProfileList(const std::vector<std::filesystem::path>& files) const {
  bool ok = applicationProfile_.WriteString(u"PROFILE00",
                                            DecimalText(static_cast<long long>(files.size())));
  // Rows are named from 1, as PROFILE00 holds the count: row 0 is PROFILE01, row 99 is PROFILE100.
  for (size_t row = 0; row < files.size(); ++row) {
    char name[32];
    std::snprintf(name, sizeof name, "PROFILE%02zu", row + 1);
    // The write stands left of "&& ok" so that it still runs after an earlier failure; one failed
    // row makes the result false.
    ok = applicationProfile_.WriteString(keys::FromUtf8(name),
                                         keys::FromUtf8(files[row].string())) &&
         ok;
  }
  return ok;
}

}  // namespace vardex::persistence
