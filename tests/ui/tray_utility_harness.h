// The whole tray utility in-process for the dialog tests: the generated skin and language, a
// simulated keyboard on an in-memory HID backend, settings in a temporary home, and scripted
// message boxes, shell, tray and file dialogs.
#pragma once

#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/application.h"
#include "kbsim/sim_keyboard.h"
#include "kbsim/simulated_backend.h"
#include "platform_qt/test_app.h"
#include "support/in_process_options.h"
#include "support/press_command.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_message_boxes.h"
#include "support/scripted_shell.h"
#include "support/scripted_tray.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "ui/main/main_window.h"
#include "ui/main/tray_icon.h"

namespace vardex::testing {

// WaitUntil with the event loop turning meanwhile (the window's queued calls run there).
template <typename Condition>
bool Eventually(Condition condition,
                std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
  return WaitUntil(
      [&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return condition();
      },
      limit);
}

class TrayUtilityHarness : public ::testing::Test {
 protected:
  TrayUtilityHarness() : keyboard_(std::make_shared<kbsim::SimKeyboard>(kbsim::kSimModel128)) {
    TestApp();
    backend_ = std::make_shared<kbsim::SimulatedBackend>(keyboard_);
  }
  ~TrayUtilityHarness() override {
    if (app_) app_->Stop();
  }

  app::ApplicationOptions Options() {
    using namespace std::chrono_literals;
    app::ApplicationOptions options = InProcessOptions(home_.Path(), backend_);
    options.monitorTiming = {20ms, 10ms};
    options.readerScanInterval = 20ms;
    options.messages = &boxes_;
    options.shell = &shell_;
    options.tray = &tray_;
    options.fileDialogs = &files_;
    return options;
  }

  // Starts the utility and waits until the keyboard has been read (when it is on the bus).
  void Start(app::ApplicationOptions options) {
    app_ = std::make_unique<app::Application>(std::move(options));
    ASSERT_TRUE(app_->Start());
    ASSERT_TRUE(Eventually([&] { return app_->IsReady(); }));
    if (keyboard_->Present()) {
      ASSERT_TRUE(Eventually([&] { return Connected(); }));
    }
  }
  void Start() { Start(Options()); }

  ui::MainWindow& Window() { return app_->Window(); }
  bool Connected() {
    return Window().Tray().Current() == ui::kTrayPictureConnected &&
           app_->Session().Active().Get() >= 0 && app_->Session().JobsPending() == 0;
  }
  bool Unplug() {
    keyboard_->Unplug();
    return Eventually([&] { return Window().Tray().Current() == ui::kTrayPictureDisconnected; });
  }
  std::filesystem::path UserData() const { return home_.Path() / "data"; }

  TempFolder home_{"vardex-ui-"};
  std::shared_ptr<kbsim::SimKeyboard> keyboard_;
  std::shared_ptr<kbsim::SimulatedBackend> backend_;
  ScriptedMessageBoxes boxes_;
  ScriptedShell shell_;
  ScriptedTray tray_;
  ScriptedFileDialogs files_;
  std::unique_ptr<app::Application> app_;
};

}  // namespace vardex::testing
