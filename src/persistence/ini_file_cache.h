// INI files kept in memory once parsed. Every settings, language, skin and colour-scheme file is
// read through one process-wide cache: the first lookup reads and parses the file, later ones
// are answered from memory while the file's stamp (identity, size and change times, one stat())
// is unchanged, and a changed file is read again at the next lookup. Writes start from the kept
// copy, replace the file atomically and let the next lookup read the file as written.
//
// File times tick coarsely (a few milliseconds): a file rewritten in place within one tick to the
// same size keeps its stamp. A copy read while its file was that young is therefore checked
// against the file's bytes at each lookup (read, not parsed) until the file is old enough.
//
// Any thread may use it. A change made on disk by another program is seen at the next lookup.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "persistence/ini_document.h"
#include "persistence/text_codec.h"
#include "platform/os/file_stamp.h"

namespace vardex::persistence {

// One file as parsed: its document, the form it was stored in, and an index of its values under
// the lookup rules of IniDocument (names without regard to ASCII letter case, the first matching
// section and the first matching key win).
class ParsedIniFile {
 public:
  explicit ParsedIniFile(DecodedText decoded);
  ParsedIniFile(const ParsedIniFile&) = delete;
  ParsedIniFile& operator=(const ParsedIniFile&) = delete;

  std::optional<std::u16string_view> Value(std::u16string_view section,
                                           std::u16string_view key) const;
  const IniDocument& Document() const { return document_; }
  TextEncoding Encoding() const { return encoding_; }
  bool Utf8Bom() const { return utf8Bom_; }

 private:
  IniDocument document_;
  TextEncoding encoding_;
  bool utf8Bom_;
  // Folded "section\nkey" to a view into document_.
  std::unordered_map<std::u16string, std::u16string_view> values_;
};

class IniFileCache {
 public:
  // What a lookup found: the parsed file, or why there is none.
  enum class State { Parsed, Missing, Unreadable };
  struct Lookup {
    State state = State::Missing;
    std::shared_ptr<const ParsedIniFile> file;
  };

  // The file as it is on disk now: from memory while its stamp is unchanged, else read and
  // parsed again. Missing: no regular file there. Unreadable: the file is there but cannot be
  // read, or holds more than maxBytes.
  Lookup Get(const std::filesystem::path& path, size_t maxBytes);
  // Applies change to the file's document (an empty one when the file is missing), and saves the
  // result atomically in the file's encoding unless it holds the same text already. false, with
  // the file untouched, when the file is there but unreadable or cannot be written.
  bool Update(const std::filesystem::path& path, size_t maxBytes,
              const std::function<void(IniDocument&)>& change);
  // Drops every kept file (tests and benchmarks).
  void Clear();

 private:
  struct Entry {
    platform::os::FileStamp stamp;
    std::shared_ptr<const ParsedIniFile> file;
    uint64_t lastUse = 0;
    bool young = false;    // the stamp alone does not vouch for the copy
    size_t bytesHash = 0;  // of the bytes the copy was parsed from
  };
  void Keep(const std::filesystem::path& path, Entry entry);

  std::mutex mutex_;
  std::mutex writeMutex_;  // one save at a time, so no save of this process loses another's
  std::unordered_map<std::string, Entry> entries_;
  uint64_t uses_ = 0;
};

// The process's cache, used by the INI store.
IniFileCache& SharedIniFileCache();

}  // namespace vardex::persistence
