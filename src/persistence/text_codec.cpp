/*
 * Turns file bytes into UTF-16 text and back while keeping the file's form. Decoding tests for the
 * UTF-16 mark first, then strips a UTF-8 mark, then lets UTF-8 validity choose between UTF-8 and
 * Latin-1. The encoding and mark flag it returns must be handed to the encoder with the text, or
 * the file would be written back in another form.
 */
#include "persistence/text_codec.h"

#include "keys/text_encoding.h"

#include "platform/le_bytes.h"

namespace vardex::persistence {
namespace {

char16_t FoldAscii(char16_t c) {
  return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

}  // namespace

DecodedText DecodeFileText(std::span<const uint8_t> bytes) {
  DecodedText result;
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    result.encoding = TextEncoding::Utf16LeBom;
    result.text.reserve((bytes.size() - 2) / 2);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      result.text.push_back(static_cast<char16_t>(platform::ReadLeU16(bytes, i)));
    }
    return result;
  }
  std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (raw.size() >= 3 && raw.substr(0, 3) == "\xEF\xBB\xBF") {
    result.utf8Bom = true;
    raw.remove_prefix(3);
  }
  // Plain ASCII passes as UTF-8; the bytes 63 61 66 E9 do not, as E9 opens a sequence that is
  // never completed, and are read as Latin-1 "café".
  if (keys::IsValidUtf8(raw)) {
    result.encoding = TextEncoding::Utf8;
    result.text = keys::FromUtf8(raw);
  } else {
    result.encoding = TextEncoding::Latin1;
    result.text.assign(raw.begin(), raw.end());
    // Where char is signed, assign widens byte E9 to FFE9; going through uint8_t sets it to 00E9.
    for (size_t i = 0; i < raw.size(); ++i) {
      result.text[i] = static_cast<char16_t>(static_cast<uint8_t>(raw[i]));
    }
  }
  return result;
}

std::string EncodeFileText(std::u16string_view text, TextEncoding encoding, bool utf8Bom) {
  std::string out;
  switch (encoding) {
    case TextEncoding::Utf16LeBom:
      out.reserve(2 + text.size() * 2);
      out += "\xFF\xFE";
      for (char16_t c : text) {
        // Low byte first: U+20AC goes out as AC 20.
        out.push_back(static_cast<char>(platform::LowByte(c)));
        out.push_back(static_cast<char>(platform::HighByte(c)));
      }
      return out;
    case TextEncoding::Latin1:
      // An EF BB BF mark before bytes that are not UTF-8 is kept too: dropping it could leave
      // FF FE at the start, which the next read takes for a UTF-16 file.
      out.reserve(3 + text.size());
      if (utf8Bom) out += "\xEF\xBB\xBF";
      for (char16_t c : text) out.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
      return out;
    case TextEncoding::Utf8: break;
  }
  if (utf8Bom) out += "\xEF\xBB\xBF";
  out += keys::ToUtf8(text);
  return out;
}

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

}  // namespace vardex::persistence
