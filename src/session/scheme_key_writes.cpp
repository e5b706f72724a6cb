/*
 * Merges the key colours of one scheme into an INI file: the existing text is decoded, or an empty
 * one started, one value per key is set, and the whole file is replaced.
 */
#include "session/scheme_key_writes.h"

#include <array>
#include <string>
#include <system_error>

#include "persistence/ini_document.h"
#include "persistence/ini_store.h"
#include "persistence/number_text.h"
#include "persistence/text_codec.h"
#include "platform/os/atomic_file.h"
#include "platform/os/file_read.h"

namespace vardex::session {

bool WriteSchemeKeyColours(const std::filesystem::path& file, int scheme,
                           std::span<const SchemeKeyEntry> entries) {
  if (file.empty()) return false;
  // With nothing to set, the call succeeds without creating or rewriting the file.
  if (entries.empty()) return true;
  persistence::DecodedText decoded;
  std::error_code error;
  if (std::filesystem::exists(file, error)) {
    const auto bytes = platform::os::ReadFileBounded(file, persistence::kMaxIniFileBytes);
    if (!bytes) return false;  // never replace what cannot be kept
    decoded = persistence::DecodeFileText(*bytes);
  }
  persistence::IniDocument document(decoded.text);
  const std::u16string section = u"Mode" + persistence::DecimalText(scheme);
  for (const SchemeKeyEntry& entry : entries) {
    // Any nonzero flag is stored as 1: pure red with flag 7 for key 5 of scheme 2 puts the fields
    // 255, 0, 0, 1 under key 5 of section Mode2.
    const std::array<int, 4> fields{persistence::ColourRed(entry.colour),
                                    persistence::ColourGreen(entry.colour),
                                    persistence::ColourBlue(entry.colour), entry.flag != 0 ? 1 : 0};
    document.SetValue(section, persistence::DecimalText(entry.keyIndex),
                      persistence::JoinDecimals(fields));
  }
  return platform::os::WriteFileAtomically(
      file, persistence::EncodeFileText(document.Text(), decoded.encoding, decoded.utf8Bom));
}

}  // namespace vardex::session
