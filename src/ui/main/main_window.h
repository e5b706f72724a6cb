// The tray utility's one main window (CZentrixDlg): a skinned dialog that stays hidden behind its
// tray icon, opens on demand or when the keyboard is first found, hosts the keyboard view and the
// command buttons, starts the device threads and reacts to the keyboard arriving and leaving.
//
// Threads: everything here runs on the user-interface thread. The device threads reach the
// window only through DevicePort() (blocking-queued for the synchronous sends, queued for posts
// and timers); the Apply sequence runs its transfers on a worker whose window-side calls are
// marshalled here the same way. The user-interface thread never waits for either: while Apply
// runs, whatever would take configLock on this thread (the connection read-back, the keyboard's
// announcements, the reload request, the exit sequence) waits in the event loop instead.
#pragma once

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <thread>

#include "device/app_state.h"
#include "device/consumer_report_reader.h"
#include "device/device_link.h"
#include "device/device_monitor.h"
#include "session/sequence_ports.h"
#include "skin/qt/base_dialog.h"

class QLabel;
class QComboBox;
class QMenu;

namespace vardex::hostmodel {
struct HostModel;
}
namespace vardex::platform::qt {
class FileDialogService;
class MessageBoxService;
class ShellService;
class TrayService;
}  // namespace vardex::platform::qt
namespace vardex::session {
class LanguageSession;
}
namespace vardex::skin {
class CPngButton;
}

namespace vardex::ui {

class AboutDialog;
class BusyPicture;
class KeyboardView;
class LightingPanel;
class LightingPreviewDriver;
class MainWindowDevicePort;
class TrayIcon;
struct MainWindowCore;

// What the window is given by start-up; every reference outlives the window.
struct MainWindowContext {
  device::DeviceLink& link;
  device::AppState& app;
  hostmodel::HostModel& model;
  session::LanguageSession& language;
  platform::qt::MessageBoxService& messages;
  platform::qt::ShellService& shell;
  platform::qt::TrayService& tray;
  platform::qt::FileDialogService& fileDialogs;  // backup and restore of profile files
  std::filesystem::path mainSkinFile;            // Skins/Main.ini
  std::filesystem::path skinFolder;              // Skins/
  std::filesystem::path helpFolder;              // Help/
  device::MonitorTiming monitorTiming{};
  std::chrono::milliseconds readerScanInterval{1000};
};

// A dialog of a later issue that the main window closes on keyboard removal and at exit: how
// often it is open now, and how to cancel it. Close-if-open always reports success.
class SubDialogSlot {
 public:
  void SetCancel(std::function<void()> cancel) { cancel_ = std::move(cancel); }
  void Opened() { ++openCount_; }
  void Closed() {
    if (openCount_ > 0) --openCount_;
  }
  bool IsOpen() const { return openCount_ > 0; }
  bool CloseIfOpen() {
    if (openCount_ > 0 && cancel_) cancel_();
    return true;
  }
  int CloseRequests() const { return closeRequests_; }
  void CountCloseRequest() { ++closeRequests_; }

 private:
  std::atomic<int> openCount_{0};
  int closeRequests_ = 0;
  std::function<void()> cancel_;
};

// The profile list dialog as the main window sees it; start-up plugs it in. Each hook may be empty.
struct ProfileListHooks {
  std::function<void()> open;            // the profile manager button (1005)
  std::function<bool()> changed;         // the dialog has unapplied changes (its Apply is enabled)
  std::function<void(int slot)> select;  // tick the slot's row and disable the dialog's Apply
  // The rebuilt profile menu, after the profile manager button has been labelled from it.
  std::function<void(const session::ProfileMenu& menu)> menu;
};

// Fixed web addresses of the web buttons and the link used when the skin names none.
inline constexpr const char* kDefaultLinkAddress = "https://vardex-tolmar.example.org/";
inline constexpr const char* kWebSiteAddress = "https://vardex-tolmar.example.org/";
inline constexpr const char* kWebSocial1Address = "https://social.example.org/vardex-tolmar";
inline constexpr const char* kWebSocial2Address = "https://video.example.org/vardex-tolmar";

class MainWindow final : public skin::CBaseDialog, public session::SequenceWindow {
  Q_OBJECT

 public:
  // Creates every control (hidden until placed) and the sub-dialog objects; no thread runs yet.
  explicit MainWindow(MainWindowContext context);
  // Ends the device threads if the exit sequence has not.
  ~MainWindow() override;

  // Initialisation in its order: skin, state, device threads, default host model, pictures,
  // placement, window flags, caption, tray icon, UM_INIT (posted), UM_LANG, preview timer.
  bool OnInitDialog() override;

  // Private messages; a wrong tag is ignored.
  void OnUmInit();
  void OnUmLang(unsigned tag, int languageIndex);
  void OnUmOpen(unsigned tag);
  void OnUmProfile(unsigned tag);
  void OnUmDeviceLost();
  void OnUmKill(unsigned tag);
  // Another program changed the keyboard's key maps or macros: read them back at once when
  // nothing is pending, no editor is open and Apply is not running; otherwise as soon as that
  // holds. Pending edits are never discarded by it.
  void OnReloadRequest();

  // A window command (control or menu id).
  void OnCommand(int id);
  // Timers 1051 and 1053, started by the keyboard's announcements.
  void OnOneShotTimer(int timerId);

  // Open action: shown when the keyboard is connected, else the no-device message.
  void OpenAction();
  // Close button, tray menu Exit, UM_KILL. Ends with ExitFinished.
  void ExitSequence();

  // Starts the Apply sequence on its worker; `then` runs on this thread with its result. False
  // (and nothing runs) while an Apply or another transfer (a restore) is already running.
  bool StartApply(std::function<void(bool done)> then = {});
  // True while Apply or a restore writes the keyboard on the worker.
  bool ApplyRunning() const { return applyRunning_; }
  bool ReloadPending() const { return reloadPending_; }

  // The seams of the device threads.
  device::MainWindowPort& DevicePort();
  // Exit sequence step "close the instance mutex".
  void SetReleaseInstance(std::function<void()> release) { releaseInstance_ = std::move(release); }
  // Lighting preview step (timer 1052, only while the lighting switch is on) and the lighting
  // panel's refresh and key marks: the lighting panel supplies them.
  void SetPreviewStep(std::function<void()> step) { previewStep_ = std::move(step); }
  void SetLightingHooks(std::function<void()> refreshPanel, std::function<void()> keyMarks);
  // The key editor entry point: given a key or G-key control id, opens the editor; until one is
  // installed a key click opens nothing.
  void SetKeyEditor(std::function<int(int controlId)> open) { keyEditor_ = std::move(open); }
  // The profile list dialog behind the profile manager button and the profile switch.
  void SetProfileList(ProfileListHooks hooks) { profileList_ = std::move(hooks); }
  // The update dialog behind the update command (32780), which the tray menu then offers.
  void SetUpdateDialog(std::function<void()> open);
  // Lights the report-rate button of code (0..3; above 3 the last) and unlights the others.
  void ShowReportRate(int code);
  // Runs a pending reload request if it may run now (called when an editor closes).
  void RunPendingReloadIfAllowed();

  // Parts, for the dialogs that plug in and for tests.
  KeyboardView& KeyView();
  LightingPreviewDriver& Preview() { return *preview_; }
  LightingPanel& Lighting() { return *panel_; }
  TrayIcon& Tray();
  AboutDialog& About();
  // The backup menu (resource 144) that the backup menu button pops up.
  QMenu& BackupMenu();
  SubDialogSlot& ProfileDialog() { return profileDialog_; }
  SubDialogSlot& KeyEditorDialog() { return keyEditorDialog_; }
  skin::CPngButton* CommandButton(int id) const;
  QWidget* Control(int id) const;
  QLabel* StaticText(int id) const;
  const BusyPicture& Busy() const;
  bool PreviewTimerActive() const { return previewTimer_.isActive(); }
  const QString& LinkAddress() const { return linkAddress_; }
  QString Text(std::string_view key) const;

  // session::SequenceWindow
  bool ApplyEnabled() const override { return changesPending_.load(); }
  void SetApplyEnabled(bool enabled) override;
  bool EditorOpen() const override { return keyEditorDialog_.IsOpen(); }
  bool ProfileListOpen() const override { return profileDialog_.IsOpen(); }
  bool ProfileListChanged() const override;
  void ProfileListSelect(int slot) override;
  bool AskYesNo(std::string_view languageKey) override;
  void ShowMessage(std::string_view languageKey) override;
  void RunApply() override;
  void RefreshKeyView() override;
  void SetProfileMenu(const session::ProfileMenu& menu) override;
  void MarkProfileButton(int profile) override;
  void RefreshLightingPanel() override;
  void RecomputeKeyMarks() override;
  void ShowMainWindow() override { OpenAction(); }

 signals:
  // UM_INIT was handled: the window is initialised and hidden, the tray icon shown.
  void Initialised();
  // The exit sequence ended; the device threads have stopped.
  void ExitFinished();
  // An Apply started by StartApply, or a restore, ended (after its `then`).
  void ApplyFinished(bool done);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 public slots:
  // OK and Cancel of the dialog route to the window commands; the window is never ended by them.
  void accept() override;
  void reject() override;

 private:
  void CreateCommandButtons();
  void CreatePlaceholders();
  void LoadPictures();
  void PlaceCommandControls();
  void ApplyLanguageTexts(int languageIndex);
  void StartDeviceThreads();
  void StopDeviceThreads();
  void SetTrayPicture(int iconId);
  void OnPreviewTimer();
  // The preview ticks only while the window is on the screen: shown and not minimised.
  bool PreviewOnScreen() const;
  void FinishApply(bool done);
  void RunDeferredWork();
  bool ReloadAllowed() const;
  // The connection read-back, then the profile manager button's caption.
  void ReadBackFromKeyboard();
  void WaitForApply();
  // Runs `call` on this window's thread and waits for it (directly when already there).
  void OnUi(const std::function<void()>& call);
  int OpenKeyEditor(int controlId);
  // Runs work on the Apply worker (nothing else may run there meanwhile); `then` runs on this
  // thread with its result. False (and nothing runs) while the worker is busy or at exit.
  bool StartTransfer(std::function<bool()> work, std::function<void(bool done)> then);

  // The profile, default, report-rate and backup buttons (main_window_profile_buttons.cpp). None
  // of them runs while the worker writes the keyboard.
  void OnProfileButton(int profile);
  void OnDefaultButton();
  void OnReportRateButton(int code);
  void OnBackupMenuButton();
  void OnBackup();
  void OnRestore();
  enum class RestoreOutcome : int;
  // On the worker: the file into the host model, the profile cache and the keyboard.
  RestoreOutcome WriteRestoredFile(const std::filesystem::path& file);
  void FinishRestore(RestoreOutcome outcome);
  // Every key button of the view leaves its per-key colour (toggle) looks.
  void SwitchKeyToggleLooksOff();

  friend class MainWindowDevicePort;

  MainWindowContext context_;
  std::unique_ptr<MainWindowCore> core_;
  std::unique_ptr<MainWindowDevicePort> port_;
  std::map<int, skin::CPngButton*> buttons_;
  std::map<int, QLabel*> statics_;
  QComboBox* modeList_ = nullptr;
  BusyPicture* busy_ = nullptr;
  std::unique_ptr<KeyboardView> keyView_;
  std::unique_ptr<LightingPreviewDriver> preview_;
  std::unique_ptr<LightingPanel> panel_;
  std::unique_ptr<TrayIcon> tray_;
  std::unique_ptr<AboutDialog> about_;
  QMenu* backupMenu_ = nullptr;  // a child of the window, made when first shown
  SubDialogSlot profileDialog_;
  SubDialogSlot keyEditorDialog_;
  std::unique_ptr<device::DeviceMonitor> monitor_;
  std::unique_ptr<device::ConsumerReportReader> reader_;
  QTimer previewTimer_;
  bool previewArmed_ = false;
  QString linkAddress_;
  std::atomic<bool> changesPending_{false};
  bool applyRunning_ = false;
  std::thread applyWorker_;
  std::function<void(bool)> applyThen_;
  bool reloadPending_ = false;
  bool connectionPending_ = false;
  bool lightingChangePending_ = false;
  bool profileChangePending_ = false;
  bool exiting_ = false;
  bool threadsStopped_ = true;
  std::function<void()> releaseInstance_;
  std::function<void()> previewStep_;
  std::function<void()> refreshLightingPanel_;
  std::function<void()> recomputeKeyMarks_;
  std::function<int(int)> keyEditor_;
  ProfileListHooks profileList_;
  std::function<void()> updateDialog_;
};

}  // namespace vardex::ui
