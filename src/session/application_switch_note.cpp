/*
 * Carries one profile switch between two programs as three lines of text: serial, profile and
 * application. WriteApplicationSwitchNote stamps and formats a note; ReadApplicationSwitchNote
 * reads a bounded text and returns a note only if ParseApplicationSwitchNote accepts every field.
 */
#include "session/application_switch_note.h"

#include <charconv>
#include <chrono>

#include "platform/os/atomic_file.h"
#include "platform/os/file_read.h"
#include "session/app_rules.h"

namespace vardex::session {
namespace {

// Ample for a full note: 20 digits of serial, one of profile, 128 bytes of name and three newlines
// make 152.
constexpr size_t kMaxNoteBytes = 512;

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number; for an unsigned type a minus sign is refused too.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string FormatApplicationSwitchNote(const ApplicationSwitchNote& note) {
  return std::to_string(note.serial) + "\n" + std::to_string(note.profile) + "\n" +
         note.application + "\n";
}

std::optional<ApplicationSwitchNote> ParseApplicationSwitchNote(std::string_view text) {
  // The closing newline marks a complete note, so a text cut short before it is refused.
  if (text.size() > kMaxNoteBytes || !text.ends_with('\n')) return std::nullopt;
  text.remove_suffix(1);
  const size_t first = text.find('\n');
  if (first == std::string_view::npos) return std::nullopt;
  const size_t second = text.find('\n', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto serial = ParseNumber<uint64_t>(text.substr(0, first));
  // In "5\n1\nfirefox\n" the newlines are at 1 and 3, so the profile is the 3 - 1 - 1 = 1
  // character from index 2.
  const auto profile = ParseNumber<int>(text.substr(first + 1, second - first - 1));
  ApplicationSwitchNote note;
  // Takes all the rest; a further newline in it fails CheckAppRule as a control character.
  note.application = std::string(text.substr(second + 1));
  if (!serial || !profile || *profile < 0 || *profile > 2) return std::nullopt;
  note.serial = *serial;
  note.profile = *profile;
  // The same checks as a rule's application name.
  if (!CheckAppRule({note.application, note.profile, ""}).empty()) return std::nullopt;
  return note;
}

bool WriteApplicationSwitchNote(const std::filesystem::path& folder, int profile,
                                const std::string& application) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  ApplicationSwitchNote note{
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
      profile, application.substr(0, kMaxAppIdBytes)};
  return platform::os::WriteFileAtomically(folder / kApplicationSwitchNoteName,
                                           FormatApplicationSwitchNote(note));
}

std::optional<ApplicationSwitchNote> ReadApplicationSwitchNote(
    const std::filesystem::path& folder) {
  const auto text =
      platform::os::ReadTextFileBounded(folder / kApplicationSwitchNoteName, kMaxNoteBytes);
  if (!text) return std::nullopt;
  return ParseApplicationSwitchNote(*text);
}

}  // namespace vardex::session
