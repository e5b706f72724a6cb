// The tray utility's note after a switch for the application in focus: its folder is watched
// (inotify; without one the note is looked at every second), and each new note is handed on once.
// A note already there at start is not.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "duvizodu/event_loop.h"
#include "platform/os/folder_watch.h"
#include "session/application_switch_note.h"

namespace vardex::duvizodu {

inline constexpr std::chrono::milliseconds kNoteFallbackCheck{1000};

class SwitchNoteWatcher {
 public:
  using NoteHandler = std::function<void(const session::ApplicationSwitchNote&)>;

  SwitchNoteWatcher(std::filesystem::path folder, EventLoop& loop, NoteHandler handler);
  SwitchNoteWatcher(const SwitchNoteWatcher&) = delete;
  SwitchNoteWatcher& operator=(const SwitchNoteWatcher&) = delete;

 private:
  LoopWait Wait() const;
  void OnWake();
  void Check();

  std::filesystem::path folder_;
  NoteHandler handler_;
  std::unique_ptr<platform::os::FolderWatch> watch_;
  std::optional<LoopClock::time_point> nextCheck_;  // without a watch
  uint64_t lastSerial_ = 0;
};

}  // namespace vardex::duvizodu
