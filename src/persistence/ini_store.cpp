/*
 * Serves single INI values from a shared cache of parsed files. A read gets the document from the
 * cache, looks up the key and cuts the value or the default to the caller's capacity. A write
 * passes the cache a function that edits the document.
 */
#include "persistence/ini_store.h"

#include <algorithm>

#include "keys/text_encoding.h"
#include "persistence/ini_document.h"
#include "persistence/ini_file_cache.h"

namespace vardex::persistence {
namespace {

// Break characters are replaced one for one, so "\r\n" becomes two spaces and the length stays.
std::u16string OneLine(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c == u'\r' || c == u'\n') c = u' ';
  }
  return out;
}

std::u16string Cut(std::u16string_view text, size_t capacity, size_t* length) {
  // Capacity 260 keeps at most 259 characters. 0 is handled apart because 0 - 1 would wrap to the
  // largest size_t and keep everything.
  const size_t keep = capacity == 0 ? 0 : std::min(text.size(), capacity - 1);
  if (length) *length = keep;
  return std::u16string(text.substr(0, keep));
}

}  // namespace

std::u16string ReadIniString(const std::filesystem::path& file, std::u16string_view section,
                             std::u16string_view key, std::u16string_view defaultText,
                             size_t capacity, size_t* length) {
  const IniFileCache::Lookup lookup = SharedIniFileCache().Get(file, kMaxIniFileBytes);
  if (!lookup.file) return Cut(defaultText, capacity, length);
  const auto found = lookup.file->Value(section, key);
  return Cut(found ? *found : defaultText, capacity, length);
}

bool WriteIniString(const std::filesystem::path& file, std::u16string_view section,
                    std::u16string_view key, std::u16string_view value) {
  if (file.empty()) return false;
  return SharedIniFileCache().Update(file, kMaxIniFileBytes, [&](IniDocument& document) {
    document.SetValue(OneLine(section), OneLine(key), OneLine(value));
  });
}

std::string ReadIniUtf8(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view defaultText, size_t capacity) {
  // The capacity counts UTF-16 units before the conversion, so the UTF-8 result can hold more
  // bytes than that.
  return keys::ToUtf8(ReadIniString(file, keys::FromUtf8(section), keys::FromUtf8(key),
                                    keys::FromUtf8(defaultText), capacity));
}

}  // namespace vardex::persistence
