// The tray utility's note after a switch for the application in focus, as the companion hears
// it: a note there at start is old news, each new note is handed on once, a rewrite of the same
// note is not.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "duvizodu/event_loop.h"
#include "duvizodu/switch_note_watcher.h"
#include "platform/os/atomic_file.h"
#include "session/application_switch_note.h"
#include "support/temp_folder.h"

namespace vardex::duvizodu {
namespace {

using namespace std::chrono_literals;
using session::ApplicationSwitchNote;

class SwitchNotes : public ::testing::Test {
 protected:
  void Write(const ApplicationSwitchNote& note) {
    ASSERT_TRUE(
        platform::os::WriteFileAtomically(folder_.Path() / session::kApplicationSwitchNoteName,
                                          session::FormatApplicationSwitchNote(note)));
  }
  void Start() {
    watcher_.emplace(folder_.Path(), loop_, [this](const ApplicationSwitchNote& note) {
      heard_.push_back(note);
      loop_.Quit();
    });
    loop_.Add([this] { return LoopWait{-1, 0, giveUp_}; }, [this] { loop_.Quit(); });
  }
  // Runs the loop until a note is handed on or limit has passed; the notes heard so far.
  std::vector<ApplicationSwitchNote> RunFor(std::chrono::milliseconds limit) {
    giveUp_ = LoopClock::now() + limit;
    loop_.Run();
    return heard_;
  }

  testing::TempFolder folder_{"duv-notes-"};
  EventLoop loop_;
  std::optional<LoopClock::time_point> giveUp_;
  std::optional<SwitchNoteWatcher> watcher_;
  std::vector<ApplicationSwitchNote> heard_;
};

TEST_F(SwitchNotes, HandsOnEachNewNoteOnceButNotTheOneThereAtStart) {
  const ApplicationSwitchNote old{7, 0, "firefox"}, steam{8, 2, "Steam"}, foot{9, 1, "foot"};
  Write(old);
  Start();
  EXPECT_TRUE(RunFor(200ms).empty());

  Write(steam);
  EXPECT_EQ(RunFor(10s), (std::vector{steam}));
  Write(steam);  // the same note again (the same serial)
  EXPECT_EQ(RunFor(200ms), (std::vector{steam}));
  Write(foot);
  EXPECT_EQ(RunFor(10s), (std::vector{steam, foot}));
}

}  // namespace
}  // namespace vardex::duvizodu
