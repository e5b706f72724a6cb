// vardex-langgen SOURCE.txt OUTPUT.ini [REFERENCE.txt]: builds a language file from its UTF-8
// source.
//
// The source is refused (nothing is written, exit 1) when a key is given twice in a section, a
// value is longer than the lookups read, or, with a reference (the English source), when a key of
// the reference is missing, a key is not the reference's, or a text's placeholders differ from the
// reference's. The output is what the program reads: UTF-16LE with a byte-order mark, CRLF line
// ends, a line end after the last line. Comment lines (starting with ';') of the source are left
// out; every other line is copied as it stands. The file is written atomically, so a build never
// leaves half of one behind.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keys/text_encoding.h"
#include "persistence/ini_document.h"
#include "persistence/language_source.h"
#include "persistence/text_codec.h"
#include "platform/os/atomic_file.h"

namespace {

namespace vp = vardex::persistence;

// The source's lines without comment lines, each ended by CRLF. A CR before LF is dropped, so a
// source saved with either line end gives the same file.
std::string LanguageLines(std::string_view source) {
  std::string lines;
  while (!source.empty()) {
    const size_t end = source.find('\n');
    std::string_view line = source.substr(0, end);
    source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with(';')) continue;
    lines.append(line).append("\r\n");
  }
  return lines;
}

// The language text of a source file (UTF-8, comment lines left out), or nullopt after saying why
// not on stderr.
std::optional<std::u16string> ReadSource(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) {
    std::fprintf(stderr, "vardex-langgen: cannot read %s\n", path);
    return std::nullopt;
  }
  if (!vardex::keys::IsValidUtf8(source)) {
    std::fprintf(stderr, "vardex-langgen: %s is not UTF-8\n", path);
    return std::nullopt;
  }
  return vardex::keys::FromUtf8(LanguageLines(source));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: vardex-langgen SOURCE.txt OUTPUT.ini [REFERENCE.txt]\n");
    return 2;
  }
  const auto text = ReadSource(argv[1]);
  if (!text) return 1;
  const vp::IniDocument language(*text);
  std::vector<std::string> findings = vp::CheckLanguageText(language);
  if (argc == 4) {
    const auto reference = ReadSource(argv[3]);
    if (!reference) return 1;
    const auto compared = vp::CompareWithReference(vp::IniDocument(*reference), language);
    findings.insert(findings.end(), compared.begin(), compared.end());
  }
  for (const std::string& finding : findings)
    std::fprintf(stderr, "vardex-langgen: %s: %s\n", argv[1], finding.c_str());
  if (!findings.empty()) return 1;
  if (!vardex::platform::os::WriteFileAtomically(
          argv[2], vp::EncodeFileText(*text, vp::TextEncoding::Utf16LeBom))) {
    std::fprintf(stderr, "vardex-langgen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
