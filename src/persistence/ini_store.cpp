#include "persistence/ini_store.h"

#include <algorithm>

#include "keys/text_encoding.h"
#include "persistence/ini_document.h"
#include "persistence/text_codec.h"
#include "platform/os/atomic_file.h"
#include "platform/os/file_read.h"

namespace vardex::persistence {
namespace {

std::u16string OneLine(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c == u'\r' || c == u'\n') c = u' ';
  }
  return out;
}

std::u16string Cut(std::u16string_view text, size_t capacity, size_t* length) {
  const size_t keep = capacity == 0 ? 0 : std::min(text.size(), capacity - 1);
  if (length) *length = keep;
  return std::u16string(text.substr(0, keep));
}

}  // namespace

std::u16string ReadIniString(const std::filesystem::path& file, std::u16string_view section,
                             std::u16string_view key, std::u16string_view defaultText,
                             size_t capacity, size_t* length) {
  const auto bytes = platform::os::ReadFileBounded(file, kMaxIniFileBytes);
  if (!bytes) return Cut(defaultText, capacity, length);
  const DecodedText decoded = DecodeFileText(*bytes);
  const IniDocument document(decoded.text);
  const auto found = document.Value(section, key);
  return Cut(found ? std::u16string_view(*found) : defaultText, capacity, length);
}

bool WriteIniString(const std::filesystem::path& file, std::u16string_view section,
                    std::u16string_view key, std::u16string_view value) {
  if (file.empty()) return false;
  DecodedText decoded;
  std::error_code error;
  if (std::filesystem::exists(file, error)) {
    const auto bytes = platform::os::ReadFileBounded(file, kMaxIniFileBytes);
    if (!bytes) return false;  // unreadable or oversized: never replace what we cannot keep
    decoded = DecodeFileText(*bytes);
  }
  IniDocument document(decoded.text);
  document.SetValue(OneLine(section), OneLine(key), OneLine(value));
  return platform::os::WriteFileAtomically(
      file, EncodeFileText(document.Text(), decoded.encoding, decoded.utf8Bom));
}

std::string ReadIniUtf8(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view defaultText, size_t capacity) {
  return keys::ToUtf8(ReadIniString(file, keys::FromUtf8(section), keys::FromUtf8(key),
                                    keys::FromUtf8(defaultText), capacity));
}

}  // namespace vardex::persistence
