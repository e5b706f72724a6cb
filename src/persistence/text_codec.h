// Conversions between the UTF-16 text the system works in and the byte forms of its settings
// files (UTF-8 <-> UTF-16 itself is keys/text_encoding.h). Settings files come in two
// encodings: UTF-16LE with a byte-order mark, and 8-bit text. 8-bit files are read as UTF-8 when
// they are valid UTF-8 and as Latin-1 otherwise, so no byte is ever lost or rejected; a write
// keeps the form the file was read in.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vardex::persistence {

enum class TextEncoding {
  Utf16LeBom,  // FF FE, then UTF-16LE code units
  Utf8,        // 8-bit file holding valid UTF-8
  Latin1,      // 8-bit file that is not valid UTF-8: one character per byte
};

struct DecodedText {
  std::u16string text;
  TextEncoding encoding = TextEncoding::Utf8;
  // An 8-bit file (UTF-8 or Latin-1) that starts with EF BB BF; the mark is not part of text and
  // is written back in front of it.
  bool utf8Bom = false;
};

// Detects the encoding of file contents and decodes them. An odd trailing byte of a UTF-16 file
// is dropped.
DecodedText DecodeFileText(std::span<const uint8_t> bytes);
// Encodes text for a file of the given form (with its byte-order mark when it has one).
// Characters Latin-1 cannot hold are written as '?': the file keeps its encoding.
std::string EncodeFileText(std::u16string_view text, TextEncoding encoding, bool utf8Bom = false);

// ASCII-only case folding, as used for section and key names.
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);

}  // namespace vardex::persistence
