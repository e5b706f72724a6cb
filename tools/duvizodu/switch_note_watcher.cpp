#include "duvizodu/switch_note_watcher.h"

#include <string_view>
#include <utility>

namespace vardex::duvizodu {

SwitchNoteWatcher::SwitchNoteWatcher(std::filesystem::path folder, EventLoop& loop,
                                     NoteHandler handler)
    : folder_(std::move(folder)), handler_(std::move(handler)) {
  // The watch before the first look, so that a note written in between is not missed. Writes
  // count too: the tray utility renames a new note into place, but a note written in place is
  // heard as well.
  watch_ = platform::os::FolderWatch::Open(
      folder_, [](std::string_view name) { return name == session::kApplicationSwitchNoteName; },
      /*writes=*/true);
  if (!watch_) nextCheck_ = LoopClock::now() + kNoteFallbackCheck;
  if (const auto note = session::ReadApplicationSwitchNote(folder_)) lastSerial_ = note->serial;
  loop.Add([this] { return Wait(); }, [this] { OnWake(); });
}

LoopWait SwitchNoteWatcher::Wait() const {
  if (watch_) return LoopWait{watch_->Fd(), POLLIN, std::nullopt};
  return LoopWait{-1, 0, nextCheck_};
}

void SwitchNoteWatcher::OnWake() {
  if (!watch_) {
    nextCheck_ = LoopClock::now() + kNoteFallbackCheck;
    Check();
    return;
  }
  const bool relevant = watch_->Drain();
  // A removed folder is not watched again: the tray utility's notes go to the folder it made
  // at its start, which is this one.
  if (watch_->FolderGone()) watch_.reset();
  if (relevant) Check();
}

void SwitchNoteWatcher::Check() {
  const auto note = session::ReadApplicationSwitchNote(folder_);
  if (!note || note->serial == lastSerial_) return;
  lastSerial_ = note->serial;
  handler_(*note);
}

}  // namespace vardex::duvizodu
