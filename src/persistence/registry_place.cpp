/*
 * Keeps registry-like values as typed text in one section of an INI file. A write puts a type
 * prefix before the value, escapes the name and hands both to the INI store. A read escapes the
 * name the same way, fetches the text and accepts it only under the prefix of the type asked for.
 * The object holds just a path and a section name, so each call goes to the store afresh and the
 * calls need no set order.
 */
#include "persistence/registry_place.h"

#include <cstdio>

#include "persistence/ini_store.h"

namespace vardex::persistence {
namespace {

constexpr std::u16string_view kDwordPrefix = u"dword:";
constexpr std::u16string_view kStringPrefix = u"sz:";
// Registry strings and names are far shorter; this only bounds a damaged file.
constexpr size_t kRawCapacity = 32768;

// ';' and '[' matter only in first place, where an INI reader would take the line for a comment or
// a section; blanks matter only at the edges, where trimming would lose them. '%' is escaped
// everywhere, so that a plain "%41" in a name is not later decoded as "A".
bool NeedsEscape(std::u16string_view name, size_t i) {
  const char16_t c = name[i];
  if (c == u'%' || c == u'=' || c == u'\r' || c == u'\n') return true;
  if (i == 0 && (c == u';' || c == u'[')) return true;
  const bool atEdge = i == 0 || i + 1 == name.size();
  return atEdge && (c == u' ' || c == u'\t');
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

std::u16string EscapeValueName(std::u16string_view name) {
  std::u16string out;
  for (size_t i = 0; i < name.size(); ++i) {
    if (!NeedsEscape(name, i)) {
      out += name[i];
      continue;
    }
    // Only ASCII characters get here, so two hex digits are enough and exactly three characters
    // are copied: "a=b" becomes "a%3Db".
    char hex[8];
    std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned>(name[i]));
    out.append(hex, hex + 3);
  }
  return out;
}

std::u16string UnescapeValueName(std::u16string_view stored) {
  std::u16string out;
  for (size_t i = 0; i < stored.size(); ++i) {
    // A '%' without two hex digits after it is kept as it stands; "%3D" gives 3 * 16 + 13 = 61,
    // which is '='.
    if (stored[i] == u'%' && i + 2 < stored.size() && HexDigit(stored[i + 1]) >= 0 &&
        HexDigit(stored[i + 2]) >= 0) {
      out += static_cast<char16_t>(HexDigit(stored[i + 1]) * 16 + HexDigit(stored[i + 2]));
      i += 2;
    } else {
      out += stored[i];
    }
  }
  return out;
}

RegistryPlace::RegistryPlace(std::filesystem::path file, std::u16string section)
    : file_(std::move(file)), section_(std::move(section)) {}

std::optional<std::u16string> RegistryPlace::ReadRaw(std::u16string_view name) const {
  // A sentinel default no stored value can equal: stored values never hold a line break.
  static constexpr std::u16string_view kMissing = u"\n";
  std::u16string raw =
      ReadIniString(file_, section_, EscapeValueName(name), kMissing, kRawCapacity);
  if (raw == kMissing) return std::nullopt;
  return raw;
}

std::optional<uint32_t> RegistryPlace::ReadDword(std::u16string_view name) const {
  const auto raw = ReadRaw(name);
  if (!raw || !raw->starts_with(kDwordPrefix)) return std::nullopt;
  const std::u16string_view digits = std::u16string_view(*raw).substr(kDwordPrefix.size());
  // Eight hex digits fill 32 bits, so the length limit keeps the loop below from overflowing;
  // "00000409" gives 4 * 256 + 9 = 1033.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char16_t c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

std::optional<std::u16string> RegistryPlace::ReadString(std::u16string_view name) const {
  const auto raw = ReadRaw(name);
  if (!raw || !raw->starts_with(kStringPrefix)) return std::nullopt;
  return raw->substr(kStringPrefix.size());
}

bool RegistryPlace::WriteRaw(std::u16string_view name, std::u16string_view stored) const {
  if (file_.empty()) return false;
  std::error_code error;
  // The error code keeps a failed creation from throwing; the result reported is that of the write
  // that follows.
  if (!file_.parent_path().empty()) std::filesystem::create_directories(file_.parent_path(), error);
  return WriteIniString(file_, section_, EscapeValueName(name), stored);
}

bool RegistryPlace::WriteDword(std::u16string_view name, uint32_t value) const {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08X", value);
  std::u16string stored(kDwordPrefix);
  stored.append(hex, hex + 8);
  return WriteRaw(name, stored);
}

bool RegistryPlace::WriteString(std::u16string_view name, std::u16string_view value) const {
  std::u16string stored(kStringPrefix);
  stored += value;
  return WriteRaw(name, stored);
}

// Without a configuration folder (no $HOME) the places have no file: reads give nothing and
// writes fail, rather than landing in the current folder.
RegistryPlace SystemKey(const SettingsPaths& paths) {
  if (paths.configFolder.empty()) return RegistryPlace({}, u"Software\\Plexo_J7Q");
  return RegistryPlace(paths.configFolder / "Plexo_J7Q.ini", u"Software\\Plexo_J7Q");
}

RegistryPlace ApplicationProfile(const SettingsPaths& paths) {
  if (paths.configFolder.empty()) return RegistryPlace({}, u"PROFILES");
  return RegistryPlace(paths.configFolder / "Zentrix_Morlani" / "Vardex Tolmar.ini", u"PROFILES");
}

}  // namespace vardex::persistence
