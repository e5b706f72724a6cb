// The tray utility in-process under the offscreen platform against a simulated keyboard, with
// the key editor opened by the keyboard view's control id, its controls clicked as a user clicks
// them, and key events that carry native scan codes (evdev + 8) and timestamps of their own.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/application.h"
#include "hostmodel/host_model.h"
#include "kbsim/sim_keyboard.h"
#include "kbsim/simulated_backend.h"
#include "platform_qt/test_app.h"
#include "support/in_process_options.h"
#include "support/scripted_message_boxes.h"
#include "support/scripted_shell.h"
#include "support/scripted_tray.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "ui/editors/key_editor.h"
#include "ui/editors/macro_section.h"
#include "ui/editors/step_list_model.h"
#include "ui/main/main_window.h"

namespace vardex::ui::editors {

// Evdev codes of the keys the tests press.
inline constexpr uint32_t kEvA = 30;
inline constexpr uint32_t kEvB = 48;
inline constexpr uint32_t kEvC = 46;
inline constexpr uint32_t kEvLeftMeta = 125;
inline constexpr uint32_t kEvVolumeUp = 115;
inline constexpr uint32_t kEvSysRq = 99;

template <typename Condition>
bool Eventually(Condition condition,
                std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
  return testing::WaitUntil(
      [&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return condition();
      },
      limit);
}

// One key event as the window system delivers it. Returns whether a receiver accepted it.
inline bool SendKey(QWidget* target, uint32_t evdev, bool press, uint64_t timeMs,
                    bool autoRepeat = false) {
  QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier,
                  evdev + 8, 0, 0, QString(), autoRepeat);
  event.setTimestamp(timeMs);
  event.setAccepted(false);
  QApplication::sendEvent(target, &event);
  return event.isAccepted();
}

// Counts the key events that reach a widget after the application-wide filters (the ones the
// editor did not consume).
class ArrivalCounter final : public QObject {
 public:
  int keys = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) ++keys;
    return false;
  }
};

// A left click where the user clicks a control: a check box on its box, anything else in its
// middle. The control must be enabled and shown, as for the user.
inline void ClickControl(QWidget* control) {
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(control->isVisible()) << control->objectName().toStdString();
  QPoint at = control->rect().center();
  if (auto* box = qobject_cast<QCheckBox*>(control)) {
    QStyleOptionButton option;
    option.initFrom(box);
    at = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
  }
  QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
}

// A click on a button whose release carries `timeMs`.
inline void ClickAt(QWidget* button, uint64_t timeMs) {
  const QPointF at(button->width() / 2.0, button->height() / 2.0);
  const QPointF global = button->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  press.setTimestamp(timeMs);
  QApplication::sendEvent(button, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  release.setTimestamp(timeMs);
  QApplication::sendEvent(button, &release);
}

class EditorTest : public ::testing::Test {
 protected:
  EditorTest() : keyboard_(std::make_shared<kbsim::SimKeyboard>(kbsim::kSimModel128)) {
    testing::TestApp();
    backend_ = std::make_shared<kbsim::SimulatedBackend>(keyboard_);
  }
  ~EditorTest() override {
    if (app_) {
      if (Editor().IsOpen()) Editor().CloseIfOpen();
      app_->Stop();
    }
  }

  void SetUp() override {
    app::ApplicationOptions options = testing::InProcessOptions(home_.Path(), backend_);
    options.monitorTiming = {std::chrono::milliseconds(20), std::chrono::milliseconds(10)};
    options.readerScanInterval = std::chrono::milliseconds(20);
    options.messages = &boxes_;
    options.shell = &shell_;
    options.tray = &tray_;
    app_ = std::make_unique<app::Application>(std::move(options));
    ASSERT_TRUE(app_->Start());
    ASSERT_TRUE(Eventually([&] { return app_->IsReady(); }));
    ASSERT_TRUE(Eventually([&] {
      return app_->Session().Active().Get() >= 0 && app_->Session().Connected() &&
             app_->Session().JobsPending() == 0;
    }));
    Window().OpenAction();
  }

  ui::MainWindow& Window() { return app_->Window(); }
  KeyEditor& Editor() { return app_->KeyEditor(); }
  MacroSection& Macros() { return Editor().Macros(); }
  hostmodel::HostModel& Model() { return app_->Model(); }
  int Profile() { return app_->Session().Active().Get(); }
  hostmodel::KeyAssignment Record(int row) {
    return *hostmodel::ReadRecord(Model(), Profile(), row);
  }
  void SetRecord(int row, hostmodel::KeyAssignment record) {
    ASSERT_TRUE(hostmodel::WriteRecord(Model(), Profile(), row, record));
  }
  // Installs macros in the library as if loaded from a file.
  void InstallMacros(std::vector<hostmodel::MacroRecord> macros) {
    ASSERT_TRUE(Model().macros.Install(std::move(macros)));
  }
  static hostmodel::MacroRecord Macro(std::u16string name, uint16_t id,
                                      std::vector<hostmodel::MacroAction> steps = {}) {
    hostmodel::MacroRecord record;
    record.name = std::move(name);
    record.id = id;
    record.steps = std::move(steps);
    return record;
  }
  QWidget* Focus() { return Editor().Control(EditorControl::KeyName); }
  // A click on one of the editor's controls (the macro section's too).
  void Click(EditorControl control) { ClickControl(Editor().Control(control)); }
  // The recorded steps, once a release the recorder holds back (for an auto-repeat's press that
  // may follow it at once) has been shown.
  std::vector<hostmodel::MacroAction> Steps() {
    EXPECT_TRUE(Eventually([&] { return !Macros().HoldsRelease(); }));
    return Macros().Steps().Steps();
  }
  void StartRecording(uint64_t clickMs) {
    ClickAt(Macros().Control(EditorControl::Record), clickMs);
  }

  testing::TempFolder home_;
  std::shared_ptr<kbsim::SimKeyboard> keyboard_;
  std::shared_ptr<kbsim::SimulatedBackend> backend_;
  testing::ScriptedMessageBoxes boxes_;
  testing::ScriptedShell shell_;
  testing::ScriptedTray tray_;
  std::unique_ptr<app::Application> app_;
};

}  // namespace vardex::ui::editors
