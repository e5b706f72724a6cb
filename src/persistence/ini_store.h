// The INI store: every settings, language and skin file of the system is read and written
// through these two calls. Files are parsed once and kept in memory (ini_file_cache.h); a file
// changed on disk is read again at the next lookup, so an edited file takes effect at the next
// read. The rules are those of IniDocument, plus:
//   - a read names a default text and a capacity in characters; a missing file, section or key
//     gives the default; the result is cut to capacity - 1 characters;
//   - 8-bit and UTF-16LE-with-BOM files are both read; a write keeps the encoding of an existing
//     file and creates missing files as 8-bit (UTF-8) text;
//   - writes replace the file atomically (see atomic_file.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vardex::persistence {

// Capacity of every read in the system except IniFileAccess's.
inline constexpr size_t kIniReadCapacity = 260;
// INI files larger than this are treated as missing.
inline constexpr uint64_t kMaxIniFileBytes = 16u << 20;

// Returns the value (or the default), cut to capacity - 1 characters; *length receives its length
// in characters. A key present with an empty value gives the empty text, not the default.
std::u16string ReadIniString(const std::filesystem::path& file, std::u16string_view section,
                             std::u16string_view key, std::u16string_view defaultText,
                             size_t capacity = kIniReadCapacity, size_t* length = nullptr);

// Creates the file, section and key as needed and replaces an existing value. Line breaks in
// names or value are written as spaces (they would split the line). false when the file cannot
// be written (missing folder, no permission, full disk); the file is then unchanged.
bool WriteIniString(const std::filesystem::path& file, std::u16string_view section,
                    std::u16string_view key, std::u16string_view value);

// ReadIniString for callers that hold narrow (UTF-8) text.
std::string ReadIniUtf8(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view defaultText,
                        size_t capacity = kIniReadCapacity);

}  // namespace vardex::persistence
