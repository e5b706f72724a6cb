// The note the tray utility leaves for its companion after a profile switch made for the
// application in focus, so that the companion's notification can name the application. One small
// file in the per-user runtime folder, replaced atomically at every switch; the companion hears
// the replacement (inotify) and reads it. A serial tells a new note from one already shown.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vardex::session {

inline constexpr std::string_view kApplicationSwitchNoteName = "application-switch";

struct ApplicationSwitchNote {
  uint64_t serial = 0;
  int profile = 0;  // 0..2
  std::string application;
  bool operator==(const ApplicationSwitchNote&) const = default;
};

std::string FormatApplicationSwitchNote(const ApplicationSwitchNote& note);
// Bounded and checked: nullopt for anything not written by FormatApplicationSwitchNote.
std::optional<ApplicationSwitchNote> ParseApplicationSwitchNote(std::string_view text);

// FOLDER/application-switch; the serial is taken from the wall clock.
bool WriteApplicationSwitchNote(const std::filesystem::path& folder, int profile,
                                const std::string& application);
std::optional<ApplicationSwitchNote> ReadApplicationSwitchNote(const std::filesystem::path& folder);

}  // namespace vardex::session
