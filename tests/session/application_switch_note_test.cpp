// The tray utility's note to its companion after a switch for the application in focus.
#include "session/application_switch_note.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace vardex::session {
namespace {

// The serial is what tells two notes apart, so it must change with each write even if the reader
// missed the one between.
TEST(ApplicationSwitchNote, WrittenNoteReadsBackWithANewSerial) {
  vardex::testing::TempFolder folder;
  ASSERT_TRUE(WriteApplicationSwitchNote(folder.Path(), 2, "Steam"));
  const auto first = ReadApplicationSwitchNote(folder.Path());
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->profile, 2);
  EXPECT_EQ(first->application, "Steam");
  ASSERT_TRUE(WriteApplicationSwitchNote(folder.Path(), 0, "firefox"));
  EXPECT_NE(ReadApplicationSwitchNote(folder.Path())->serial, first->serial);
}

TEST(ApplicationSwitchNote, OnlyWhatTheTrayUtilityWritesIsRead) {
  // Three lines, each ended by a newline: serial, profile counted from 0, application.
  EXPECT_EQ(ParseApplicationSwitchNote("7\n1\nfoot\n"), (ApplicationSwitchNote{7, 1, "foot"}));
  // In order: nothing at all, no final newline, a profile past 2, a serial that is no number, an
  // empty application, a control character, a fourth line.
  for (const char* text : {"", "7\n1\nfoot", "7\n3\nfoot\n", "x\n1\nfoot\n", "7\n1\n\n",
                           "7\n1\nfo\x01ot\n", "7\n1\nfoot\nmore\n"}) {
    EXPECT_FALSE(ParseApplicationSwitchNote(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace vardex::session
