#include "persistence/ini_file_cache.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string_view>
#include <system_error>

#include "platform/os/atomic_file.h"
#include "platform/os/file_read.h"

namespace vardex::persistence {
namespace {

// More files than the program ever reads (four skins, a language, the settings places, a user
// colour file per profile); past it the least recently used one is dropped.
constexpr size_t kMaxKeptFiles = 32;

// A file changed less than this before it was read may change again without a new stamp.
constexpr int64_t kYoungFileNs = 100'000'000;

bool Young(const platform::os::FileStamp& stamp) {
  const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  return std::max(stamp.modifiedNs, stamp.changedNs) > now - kYoungFileNs;
}

size_t HashOf(const std::vector<uint8_t>& bytes) {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

char16_t Fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

std::u16string IndexKey(std::u16string_view section, std::u16string_view key) {
  std::u16string folded;
  folded.reserve(section.size() + key.size() + 1);
  for (char16_t c : section) folded += Fold(c);
  folded += u'\n';  // no name holds a line break
  for (char16_t c : key) folded += Fold(c);
  return folded;
}

}  // namespace

ParsedIniFile::ParsedIniFile(DecodedText decoded)
    : document_(decoded.text), encoding_(decoded.encoding), utf8Bom_(decoded.utf8Bom) {
  std::u16string currentSection;
  bool firstOfItsName = false;
  std::unordered_map<std::u16string, bool> seenSections;
  document_.ForEachValue(
      [&](std::u16string_view section, std::u16string_view key, std::u16string_view value) {
        std::u16string folded = IndexKey(section, u"");
        if (folded != currentSection) {
          currentSection = folded;
          // Only the first section of a name is ever looked into.
          firstOfItsName = seenSections.emplace(folded, true).second;
        }
        if (firstOfItsName) values_.emplace(IndexKey(section, key), value);
      });
}

std::optional<std::u16string_view> ParsedIniFile::Value(std::u16string_view section,
                                                        std::u16string_view key) const {
  const auto it = values_.find(IndexKey(section, key));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

IniFileCache::Lookup IniFileCache::Get(const std::filesystem::path& path, size_t maxBytes) {
  const auto stamp = platform::os::StampOfFile(path);
  if (!stamp) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.erase(path.string());
    std::error_code error;
    return {std::filesystem::exists(path, error) ? State::Unreadable : State::Missing, nullptr};
  }
  size_t knownHash = 0;
  std::shared_ptr<const ParsedIniFile> known;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(path.string());
    if (it != entries_.end() && it->second.stamp == *stamp) {
      it->second.lastUse = ++uses_;
      if (!it->second.young) return {State::Parsed, it->second.file};
      knownHash = it->second.bytesHash;
      known = it->second.file;
    }
  }
  // Read after the stamp was taken: a file replaced in between is read in its newer form and
  // kept under the older stamp, so the next lookup reads it once more, never the other way.
  const auto bytes = platform::os::ReadFileBounded(path, maxBytes);
  if (!bytes) return {State::Unreadable, nullptr};
  const size_t hash = HashOf(*bytes);
  auto file = known != nullptr && hash == knownHash
                  ? known
                  : std::make_shared<const ParsedIniFile>(DecodeFileText(*bytes));
  Keep(path, Entry{*stamp, file, 0, Young(*stamp), hash});
  return {State::Parsed, std::move(file)};
}

void IniFileCache::Keep(const std::filesystem::path& path, Entry entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  entry.lastUse = ++uses_;
  if (entries_.size() >= kMaxKeptFiles && entries_.find(path.string()) == entries_.end()) {
    const auto oldest = std::min_element(
        entries_.begin(), entries_.end(),
        [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    entries_.erase(oldest);
  }
  entries_[path.string()] = std::move(entry);
}

bool IniFileCache::Update(const std::filesystem::path& path, size_t maxBytes,
                          const std::function<void(IniDocument&)>& change) {
  std::lock_guard<std::mutex> writing(writeMutex_);
  const Lookup current = Get(path, maxBytes);
  if (current.state == State::Unreadable) return false;  // never replace what cannot be kept
  IniDocument document = current.file ? current.file->Document() : IniDocument();
  change(document);
  std::u16string text = document.Text();
  if (current.file && text == current.file->Document().Text()) return true;
  const TextEncoding encoding = current.file ? current.file->Encoding() : TextEncoding::Utf8;
  const bool bom = current.file && current.file->Utf8Bom();
  const bool written = platform::os::WriteFileAtomically(path, EncodeFileText(text, encoding, bom));
  // The next lookup reads the file as it now is on disk (also when another program saved it
  // between this save and that lookup).
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.erase(path.string());
  return written;
}

void IniFileCache::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.clear();
}

IniFileCache& SharedIniFileCache() {
  static IniFileCache cache;
  return cache;
}

}  // namespace vardex::persistence
