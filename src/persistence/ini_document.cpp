/*
 * Splits INI text into lines, answers lookups by parsing those lines anew on each call, and joins
 * them again in Text. SectionName and ParseKeyLine decide what a line means; FindSectionBody and
 * SectionEnd turn a section name into a range of line indexes, which Value, Keys and SetValue then
 * scan. Only SetValue changes the lines after construction.
 */
#include "persistence/ini_document.h"

#include "persistence/text_codec.h"

namespace vardex::persistence {
namespace {

constexpr size_t kNone = std::u16string::npos;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Returns a part of the same buffer, so the result lives only as long as the text behind s.
std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The name of a "[name]" line, or nullopt for any other line.
std::optional<std::u16string_view> SectionName(std::u16string_view raw) {
  const auto line = Trim(raw);
  // Text after ']' is ignored, so "[ Main ] x" names "Main". "[]" is a section with an empty name,
  // not nullopt.
  if (line.empty() || line.front() != u'[') return std::nullopt;
  const size_t close = line.find(u']');
  if (close == kNone) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

struct KeyLine {
  std::u16string_view key;
  std::u16string_view value;
};

// A line starting with '[' is refused even without a ']', so "[a=b" is neither section nor key.
// The first '=' splits: "a=b=c" has the value "b=c".
std::optional<KeyLine> ParseKeyLine(std::u16string_view raw) {
  const auto line = Trim(raw);
  if (line.empty() || line.front() == u';' || line.front() == u'[') return std::nullopt;
  const size_t eq = line.find(u'=');
  if (eq == kNone) return std::nullopt;
  std::u16string_view value = Trim(line.substr(eq + 1));
  // Needs two characters, so that a lone quote is not taken for a pair. Only one pair comes off,
  // and blanks inside it stay because trimming came before.
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == u'"' || value.front() == u'\'')) {
    value = value.substr(1, value.size() - 2);
  }
  return KeyLine{Trim(line.substr(0, eq)), value};
}

std::u16string MakeKeyLine(std::u16string_view key, std::u16string_view value) {
  std::u16string line(key);
  line += u'=';
  line += value;
  return line;
}

}  // namespace

std::optional<std::u16string_view> IniDocument::SectionNameOf(std::u16string_view raw) {
  return SectionName(raw);
}

std::optional<std::pair<std::u16string_view, std::u16string_view>> IniDocument::KeyValueOf(
    std::u16string_view raw) {
  const auto parsed = ParseKeyLine(raw);
  if (!parsed) return std::nullopt;
  return std::make_pair(parsed->key, parsed->value);
}

IniDocument::IniDocument(std::u16string_view text) {
  if (text.empty()) return;
  const size_t firstLf = text.find(u'\n');
  // The first line break decides the ending for the whole text; the test for firstLf > 0 keeps the
  // index from going below zero.
  newline_ = (firstLf != kNone && firstLf > 0 && text[firstLf - 1] == u'\r') ? u"\r\n" : u"\n";
  if (firstLf == kNone) newline_ = u"\r\n";
  endsWithNewline_ = text.back() == u'\n';
  size_t start = 0;
  // "a\nb\n" gives "a" and "b", then start is 4, the size, and the loop ends without an empty
  // third line; endsWithNewline_ remembers the last break instead.
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == kNone) end = text.size();
    std::u16string_view raw = text.substr(start, end - start);
    if (!raw.empty() && raw.back() == u'\r') raw.remove_suffix(1);
    lines_.push_back(Line{std::u16string(raw)});
    start = end + 1;
  }
}

// The index may equal lines_.size() when the header is the last line; the body is then empty.
size_t IniDocument::FindSectionBody(std::u16string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionName(lines_[i].raw);
    if (name && EqualsIgnoreCase(*name, section)) return i + 1;
  }
  return kNone;
}

size_t IniDocument::SectionEnd(size_t body) const {
  size_t i = body;
  while (i < lines_.size() && !SectionName(lines_[i].raw)) ++i;
  return i;
}

bool IniDocument::HasSection(std::u16string_view section) const {
  return FindSectionBody(section) != kNone;
}

std::optional<std::u16string> IniDocument::Value(std::u16string_view section,
                                                 std::u16string_view key) const {
  const size_t body = FindSectionBody(section);
  if (body == kNone) return std::nullopt;
  const size_t end = SectionEnd(body);
  for (size_t i = body; i < end; ++i) {
    const auto parsed = ParseKeyLine(lines_[i].raw);
    // The first match ends the search. Later sections of the same name are not looked into, even
    // when this one lacks the key.
    if (parsed && EqualsIgnoreCase(parsed->key, key)) return std::u16string(parsed->value);
  }
  return std::nullopt;
}

// Names keep the file's spelling and repeated keys are listed repeatedly. A missing section and
// one without keys both give an empty list.
std::vector<std::u16string> IniDocument::Keys(std::u16string_view section) const {
  std::vector<std::u16string> result;
  const size_t body = FindSectionBody(section);
  if (body == kNone) return result;
  const size_t end = SectionEnd(body);
  for (size_t i = body; i < end; ++i) {
    const auto parsed = ParseKeyLine(lines_[i].raw);
    if (parsed) result.emplace_back(parsed->key);
  }
  return result;
}

void IniDocument::SetValue(std::u16string_view section, std::u16string_view key,
                           std::u16string_view value) {
  const size_t body = FindSectionBody(section);
  if (body == kNone) {
    // Sets the new section off with one blank line, unless the text is empty or already ends in a
    // blank line.
    if (!lines_.empty() && !Trim(lines_.back().raw).empty()) lines_.push_back(Line{});
    std::u16string header = u"[";
    header += section;
    header += u"]";
    lines_.push_back(Line{std::move(header)});
    lines_.push_back(Line{MakeKeyLine(key, value)});
    endsWithNewline_ = true;
    return;
  }
  const size_t end = SectionEnd(body);
  size_t lastContent = body;  // insert after the last non-blank line of the section
  for (size_t i = body; i < end; ++i) {
    const auto parsed = ParseKeyLine(lines_[i].raw);
    if (parsed && EqualsIgnoreCase(parsed->key, key)) {
      // parsed->key points into this very line, so the new text is built in full before it is
      // assigned. The key keeps the file's spelling.
      lines_[i].raw = MakeKeyLine(parsed->key, value);
      return;
    }
    // Comment lines count as content too. With "[A]", "x=1", "" and "[B]", lastContent ends at 2,
    // so the new key goes above the blank line.
    if (!Trim(lines_[i].raw).empty()) lastContent = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastContent),
                Line{MakeKeyLine(key, value)});
  // The size already includes the new line, so this holds when that line is the last one; it then
  // gets a line break even if the text had none at its end.
  if (lastContent == lines_.size() - 1) endsWithNewline_ = true;
}

std::u16string IniDocument::Text() const {
  std::u16string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].raw;
    if (i + 1 < lines_.size() || endsWithNewline_) out += newline_;
  }
  return out;
}

}  // namespace vardex::persistence
