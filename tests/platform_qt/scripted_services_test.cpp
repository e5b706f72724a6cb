// The scripted services that window tests use in place of a person and a desktop.
#include "support/scripted_message_boxes.h"
#include "support/scripted_shell.h"
#include "support/scripted_tray.h"
#include "test_app.h"

#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vt = vardex::testing;

TEST(ScriptedServices, QuestionsAnsweredFromTheScriptThenNo) {
  vt::ScriptedMessageBoxes boxes;
  boxes.answers = {true, false};
  QStringList seenWhileOpen;
  boxes.whileOpen = [&](const QString& text) { seenWhileOpen.append(text); };
  EXPECT_TRUE(boxes.AskYesNo("first"));
  EXPECT_FALSE(boxes.AskYesNo("second"));
  EXPECT_EQ(boxes.unscriptedQuestions, 0);
  EXPECT_FALSE(boxes.AskYesNo("third"));  // no answer scripted: No, and counted as a fault
  EXPECT_EQ(boxes.unscriptedQuestions, 1);
  boxes.ShowMessage("note");
  EXPECT_EQ(boxes.messages, QStringList{"note"});
  // The hook runs for all three questions, the unscripted one included, and for the plain message,
  // in call order.
  EXPECT_EQ(seenWhileOpen, (QStringList{"first", "second", "third", "note"}));
}

TEST(ScriptedServices, ShellAndTrayRecordAndPlay) {
  // QMenu is a widget, so the QApplication must exist before one is constructed.
  vt::TestApp();
  vt::ScriptedShell shell;
  shell.startResult = false;
  EXPECT_FALSE(shell.StartDetached("/opt/duvizodu"));
  EXPECT_TRUE(shell.OpenAddress("https://example.org/"));
  // A start that reports failure is still recorded, and the opened address adds nothing here.
  // ASSERT stops the test before an empty list is indexed.
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0].first, "/opt/duvizodu");

  vt::ScriptedTray tray;
  QMenu menu;
  int relabelled = 0;
  QObject::connect(&menu, &QMenu::aboutToShow, [&] { ++relabelled; });
  tray.SetMenu(&menu);
  tray.PlayContextClick();
  tray.PlayContextClick();
  EXPECT_EQ(relabelled, 2);
  // The spies attach after the two context clicks, so they count only what follows.
  QSignalSpy clicks(&tray, &vardex::platform::qt::TrayService::Activated);
  QSignalSpy returned(&tray, &vardex::platform::qt::TrayService::TrayReturned);
  tray.available = false;
  tray.PlayClick();
  tray.PlayTrayReturn();
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(returned.count(), 1);
  // Playing the return flips the false set above back to true.
  EXPECT_TRUE(tray.IsAvailable());
}
