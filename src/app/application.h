// The tray utility put together: the keyboard link, the host model, the language, the keyboard
// session, the services, the companion program and the main window, wired to the instance
// channel. main() builds one after the start decision; tests and benchmarks build
// one in-process with their own options.
//
//   Application application(options);
//   QObject::connect(&application, &Application::Ready, ...);     // tray shown, window ready
//   QObject::connect(&application, &Application::Finished, ...);  // exit sequence done
//   if (!application.Start()) ...;                                // the skin could not be loaded
//   QApplication::exec();                                         // or an event loop of a test
//   application.Stop();                                           // exit sequence (if not done)
#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

#include "app/install_paths.h"
#include "device/device_monitor.h"
#include "persistence/settings_paths.h"

namespace vardex::platform {
class HidBackend;
}
namespace vardex::platform::focus {
class FocusSource;
}
namespace vardex::platform::qt {
class FileDialogService;
class InstanceServer;
class MessageBoxService;
class ShellService;
class TrayService;
}  // namespace vardex::platform::qt
namespace vardex::ui {
class MainWindow;
class ProfileListDialog;
class ProfileMenu;
class UpdateDialog;
class AppProfiles;
}  // namespace vardex::ui
namespace vardex::ui::editors {
class KeyEditor;
}
namespace vardex::hostmodel {
struct HostModel;
}
namespace vardex::session {
class KeyboardSession;
}

namespace vardex::app {

// The environment variable that tells the companion program whose end to follow.
inline constexpr const char* kTrayPidVariable = "VARDEX_TRAY_PID";

struct ApplicationOptions {
  InstallPaths install;
  persistence::SettingsPaths settings;
  // Null: the system's HID interfaces (hidraw, or the virtual bus of VARDEX_VHID_DIR).
  std::shared_ptr<platform::HidBackend> backend;
  device::MonitorTiming monitorTiming{};
  std::chrono::milliseconds readerScanInterval{1000};
  bool suppressAutoShow = false;  // "/Start"
  // Null: the Qt services. Supplied ones must outlive the Application.
  platform::qt::MessageBoxService* messages = nullptr;
  platform::qt::ShellService* shell = nullptr;
  platform::qt::TrayService* tray = nullptr;
  platform::qt::FileDialogService* fileDialogs = nullptr;
  // The listening instance channel (null when running unguarded); its handler is installed by
  // Start. `releaseInstance` gives the single-instance lock up (the exit sequence's first
  // clean-up step).
  platform::qt::InstanceServer* instanceServer = nullptr;
  std::function<void()> releaseInstance;
  // The desktop's focus for the application profiles; null: the one this desktop offers.
  std::function<std::unique_ptr<platform::focus::FocusSource>()> focusSource;
  // Where the skin's decoded pictures are kept between starts; empty: decoded at every start.
  std::filesystem::path pictureCacheFolder;
  // Where "no system tray" is said (once); stderr when empty.
  std::function<void(const char*)> notice;
};

// The options of a normal start for the executable at `executable`: install paths from its
// location, settings places from the environment.
ApplicationOptions DefaultApplicationOptions(const std::filesystem::path& executable);

class Application : public QObject {
  Q_OBJECT

 public:
  explicit Application(ApplicationOptions options, QObject* parent = nullptr);
  ~Application() override;

  // Builds and initialises the main window (device threads, tray icon) and serves the instance
  // channel; the companion program follows once the window is shown. Returns false when the window
  // cannot be initialised (the missing-skin end returned to a test hook). Ready follows from the
  // event loop.
  bool Start();
  // Runs the exit sequence unless it ran already; Finished is emitted by it.
  void Stop();

  bool IsReady() const { return ready_; }
  bool IsFinished() const { return finished_; }
  ui::MainWindow& Window();
  // The dialogs the window's commands open (built by Start).
  ui::ProfileListDialog& ProfileList();
  ui::ProfileMenu& ProfileMenu();
  ui::UpdateDialog& Update();
  ui::AppProfiles& ApplicationProfiles();
  session::KeyboardSession& Session();
  device::DeviceLink& Link();
  hostmodel::HostModel& Model();
  // Built at its first use.
  ui::editors::KeyEditor& KeyEditor();

 signals:
  // The window is initialised and hidden and the tray icon is shown.
  void Ready();
  // The exit sequence has ended and every device thread has stopped; the program's exit code is
  // 0.
  void Finished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The services the options supply, else the Qt ones.
  platform::qt::MessageBoxService& Messages();
  platform::qt::ShellService& Shell();
  platform::qt::FileDialogService& FileDialogs();
  // Once per run, after the window shows (or a moment after start-up).
  void StartCompanion();
  // The profile list, the profile menu and the update dialog, opened by the window's actions.
  void PlugInSubDialogs();
  // The application profiles: the switch and the dialog in the backup menu and the tray menu.
  void PlugInApplicationProfiles();
  void OnInstanceMessage(unsigned number, unsigned tag);

  struct Parts;
  std::unique_ptr<Parts> parts_;
  ApplicationOptions options_;
  bool ready_ = false;
  bool finished_ = false;
  bool companionStarted_ = false;
};

}  // namespace vardex::app
