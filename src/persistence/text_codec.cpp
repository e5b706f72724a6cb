#include "persistence/text_codec.h"

#include <optional>

#include "platform/le_bytes.h"

namespace vardex::persistence {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

void AppendCodePoint(std::u16string& out, uint32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at pos; advances pos. nullopt for an invalid sequence (pos then
// moves by one byte).
std::optional<uint32_t> NextUtf8(std::string_view s, size_t& pos) {
  const auto lead = static_cast<uint8_t>(s[pos]);
  size_t extra = 0;
  uint32_t cp = 0;
  uint32_t min = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    ++pos;
    return std::nullopt;
  }
  if (s.size() - pos <= extra) {
    ++pos;
    return std::nullopt;
  }
  for (size_t i = 1; i <= extra; ++i) {
    const auto c = static_cast<uint8_t>(s[pos + i]);
    if ((c & 0xC0) != 0x80) {
      ++pos;
      return std::nullopt;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return std::nullopt;
  }
  pos += extra + 1;
  return cp;
}

char16_t FoldAscii(char16_t c) {
  return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    if (!NextUtf8(bytes, pos)) return false;
  }
  return true;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const auto cp = NextUtf8(utf8, pos);
    AppendCodePoint(out, cp.value_or(kReplacement));
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    const char16_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((static_cast<uint32_t>(c - 0xD800) << 10) |
                                 static_cast<uint32_t>(utf16[i + 1] - 0xDC00)));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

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
  if (IsValidUtf8(raw)) {
    result.encoding = TextEncoding::Utf8;
    result.text = Utf8ToUtf16(raw);
  } else {
    result.encoding = TextEncoding::Latin1;
    result.text.assign(raw.begin(), raw.end());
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
        out.push_back(static_cast<char>(platform::LowByte(c)));
        out.push_back(static_cast<char>(platform::HighByte(c)));
      }
      return out;
    case TextEncoding::Latin1:
      out.reserve(text.size());
      for (char16_t c : text) out.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
      return out;
    case TextEncoding::Utf8:
      break;
  }
  if (utf8Bom) out += "\xEF\xBB\xBF";
  out += Utf16ToUtf8(text);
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
