/*
 * Looks up one value in an INI file by scanning its text from the top. The file is read again for
 * each lookup, so an edit on disk shows at the next read.
 */
#include "skin/core/simple_ini_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace vardex::skin {
namespace {

std::string_view trim(std::string_view s) {
    constexpr std::string_view blanks = " \t\r";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which 8-bit text gives where char
               // is signed, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::optional<std::string> findIniValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
    bool inSection = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        // Moves on before any continue below can skip the line, otherwise the loop would not end.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            // A header without a closing bracket matches nothing and also ends the section before
            // it. Blanks inside the brackets are dropped, so "[ main ]" matches "main".
            inSection = close != std::string_view::npos && sameName(trim(line.substr(1, close - 1)), section);
            continue;
        }
        const auto eq = line.find('=');
        if (!inSection || eq == std::string_view::npos) continue;
        // "key=" returns an empty string, not nullopt, so the caller's fallback is not used.
        if (sameName(trim(line.substr(0, eq)), key)) return std::string(trim(line.substr(eq + 1)));
    }
    return std::nullopt;
}

std::string SimpleIniFile::getString(std::string_view section, std::string_view key,
                                     std::string_view fallback) const {
    const auto text = readWholeFile(path_);
    std::optional<std::string> value;
    if (text) value = findIniValue(*text, section, key);
    std::string result = value ? std::move(*value) : std::string(fallback);
    // The limit applies to the fallback as well as to a value from the file.
    if (result.size() > kIniValueLimit) result.resize(kIniValueLimit);
    return result;
}

std::unique_ptr<IniSource> openSkinIni(const std::filesystem::path& path) {
    return std::make_unique<SimpleIniFile>(path);
}

}  // namespace vardex::skin
