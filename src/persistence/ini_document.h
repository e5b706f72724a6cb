// The text of one INI file, held as lines, with the lookup and update rules every settings file
// of the system follows:
//   - "[name]" opens a section; "key=value" lines belong to the section above them; blanks around
//     names and values are ignored; lines starting with ';' and lines without '=' carry no value;
//   - a value wrapped in a matching pair of double or single quotes is read without them, which
//     is how a value keeps blanks at its ends;
//   - section and key names compare without regard to ASCII letter case; the first match wins;
//   - a key present with nothing after '=' has the empty value, which is not a missing key;
//   - an update replaces the first matching key line, or appends the key at the end of the first
//     matching section, or appends the section at the end of the text. Every other line is kept
//     byte for byte, and so is the file's line ending (CRLF for new text).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vardex::persistence {

class IniDocument {
 public:
  IniDocument() = default;
  explicit IniDocument(std::u16string_view text);

  std::optional<std::u16string> Value(std::u16string_view section, std::u16string_view key) const;
  bool HasSection(std::u16string_view section) const;
  void SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  // The key names of a section in file order (for listing typed registry places).
  std::vector<std::u16string> Keys(std::u16string_view section) const;
  // Every key line that belongs to a section, in file order, with its section's name as the
  // file spells it (key lines above the first section belong to none and are left out). The
  // views stay valid while the document lives unchanged.
  template <typename Visit>
  void ForEachValue(Visit&& visit) const {
    std::u16string_view section;
    bool inSection = false;
    for (const Line& line : lines_) {
      if (const auto name = SectionNameOf(line.raw)) {
        section = *name;
        inSection = true;
      } else if (inSection) {
        if (const auto parsed = KeyValueOf(line.raw)) visit(section, parsed->first, parsed->second);
      }
    }
  }

  std::u16string Text() const;

 private:
  struct Line {
    std::u16string raw;  // without its line ending
  };
  // The name of a "[name]" line, or nullopt.
  static std::optional<std::u16string_view> SectionNameOf(std::u16string_view raw);
  // The key and value of a "key=value" line, or nullopt.
  static std::optional<std::pair<std::u16string_view, std::u16string_view>> KeyValueOf(
      std::u16string_view raw);
  // Index of the first line of the first matching section's body, or npos.
  size_t FindSectionBody(std::u16string_view section) const;
  // End (exclusive) of the section body that starts at body.
  size_t SectionEnd(size_t body) const;

  std::vector<Line> lines_;
  std::u16string newline_ = u"\r\n";
  bool endsWithNewline_ = true;
};

}  // namespace vardex::persistence
