// vardex-langgen SOURCE.txt OUTPUT.ini: builds a language file from its UTF-8 source.
//
// The output is what the program reads: UTF-16LE with a byte-order mark, CRLF line ends, a line
// end after the last line. Comment lines (starting with ';') of the source are left out; every
// other line is copied as it stands. The file is written atomically, so a build never leaves half
// of one behind.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "keys/text_encoding.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vardex-langgen SOURCE.txt OUTPUT.ini\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) {
    std::fprintf(stderr, "vardex-langgen: cannot read %s\n", argv[1]);
    return 1;
  }
  if (!vardex::keys::IsValidUtf8(source)) {
    std::fprintf(stderr, "vardex-langgen: %s is not UTF-8\n", argv[1]);
    return 1;
  }
  const std::u16string text = vardex::keys::FromUtf8(LanguageLines(source));
  if (!vardex::platform::os::WriteFileAtomically(
          argv[2], vp::EncodeFileText(text, vp::TextEncoding::Utf16LeBom))) {
    std::fprintf(stderr, "vardex-langgen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
