// Presses a command of the main window the way a user does: a click on its button when the
// window shows one, else its action (tray and backup menu items, which share the action). Then,
// unless told not to, lets the event loop run until the keyboard jobs the command queued have
// ended, so a test sees what the user sees once the busy picture has gone.
#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QTest>

#include <chrono>

#include "session/keyboard_session.h"
#include "skin/qt/picture_button.h"
#include "ui/main/main_window.h"

namespace vardex::testing {

// Runs the event loop until no keyboard job is queued, running or waiting to be installed.
inline bool WaitForJobs(session::KeyboardSession& session,
                        std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (session.Busy() || session.JobsPending() > 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QCoreApplication::processEvents();
  return true;
}

enum class AfterPress { WaitForJobs, ReturnAtOnce };

inline void PressCommand(ui::MainWindow& window, int id,
                         AfterPress after = AfterPress::WaitForJobs) {
  skin::PictureButton* button = window.CommandButton(id);
  if (button != nullptr && button->isVisible() && button->isEnabled()) {
    QTest::mouseClick(button, Qt::LeftButton);
  } else {
    QAction* action = window.Action(id);
    ASSERT_NE(action, nullptr) << "no command " << id;
    action->trigger();
  }
  if (after == AfterPress::WaitForJobs) {
    ASSERT_TRUE(WaitForJobs(window.Session()));
  }
}

}  // namespace vardex::testing
