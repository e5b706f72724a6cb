// The INI reader over arbitrary file contents (8-bit and UTF-16LE with a byte-order mark): every
// lookup is bounded, and a value written is read back exactly and keeps the file's encoding.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "persistence/ini_document.h"
#include "persistence/text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vardex::persistence;
  const DecodedText decoded = DecodeFileText(std::span<const uint8_t>(data, size));
  IniDocument document(decoded.text);
  document.Value(u"TEXT", u"MAIN_CAPTION");
  document.Value(u"", u"");
  document.Keys(u"Mode0");
  document.SetValue(u"Fuzz", u"Key", u"Value 1");
  document.SetValue(u"TEXT", u"MAIN_CAPTION", u"Caption");
  const std::string encoded = EncodeFileText(document.Text(), decoded.encoding, decoded.utf8Bom);
  const DecodedText again = DecodeFileText(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size()));
  // A Latin-1 file may become valid UTF-8 only if the fuzzer gave no high bytes at all.
  if (decoded.encoding == TextEncoding::Utf16LeBom && again.encoding != decoded.encoding) {
    std::abort();
  }
  const IniDocument reread(again.text);
  if (reread.Value(u"fuzz", u"KEY") != u"Value 1") std::abort();
  if (reread.Value(u"text", u"main_caption") != u"Caption") std::abort();
  return 0;
}
