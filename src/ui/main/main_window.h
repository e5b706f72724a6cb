// The tray utility's main window: a skinned dialog that stays hidden behind its tray icon, opens
// on demand or when the keyboard is first found, and hosts the keyboard view, the lighting panel
// and the command buttons. It is a view on the keyboard session: it shows the session's state,
// turns the user's commands (one QAction each, shared by buttons, menus and the tray) into
// session calls, and is told of changes through session::SessionView. Everything here runs on
// the user-interface thread; no keyboard transfer runs in this class.
#pragma once

#include <QPointer>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "session/keyboard_session.h"
#include "session/restore_job.h"
#include "session/session_view.h"
#include "skin/qt/skinned_dialog.h"

class QAction;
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
class PictureButton;
}

namespace vardex::ui {

class AboutDialog;
class BusyPicture;
class KeyboardView;
class LanguageMenu;
class LightingPanel;
class LightingPreviewDriver;
class TrayIcon;
struct MainWindowCore;

// What the window is given by start-up; every reference outlives the window.
struct MainWindowContext {
  session::KeyboardSession& session;
  const session::LanguageSession& language;
  platform::qt::MessageBoxService& messages;
  platform::qt::ShellService& shell;
  platform::qt::TrayService& tray;
  platform::qt::FileDialogService& fileDialogs;  // backup and restore of profile files
  std::filesystem::path mainSkinFile;            // Skins/Main.ini
  std::filesystem::path skinFolder;              // Skins/
  std::filesystem::path helpFolder;              // Help/
};

// Fixed web addresses of the web buttons and the link used when the skin names none.
inline constexpr const char* kDefaultLinkAddress = "https://vardex-tolmar.example.org/";
inline constexpr const char* kWebSiteAddress = "https://vardex-tolmar.example.org/";
inline constexpr const char* kWebSocial1Address = "https://social.example.org/vardex-tolmar";
inline constexpr const char* kWebSocial2Address = "https://video.example.org/vardex-tolmar";

class MainWindow final : public skin::SkinnedDialog, public session::SessionView {
  Q_OBJECT

 public:
  // Creates every control (hidden until placed), the actions and the sub-dialog objects.
  explicit MainWindow(MainWindowContext context);
  ~MainWindow() override;

  // Initialisation in its order: skin, the session's default host model, pictures, placement,
  // window flags, caption, tray icon, the language texts, the preview; then, from the event
  // loop, the window hides and Initialised follows.
  bool Initialise() override;

  // The texts of the language with this index (0..5), on every control (UM_LANG): forwarded to
  // About and, through LanguageChanged, to the key editor.
  void Relabel(int languageIndex);
  // The Language menu's choice: stores it and relabels at once everything open (this window and
  // the texts its start set, About, the key editor, the tray menu and tooltips), without a
  // restart.
  void ChooseLanguage(int languageIndex);
  // The instance's open request (a second start).
  void OpenRequested();
  // The Open action: shown when the keyboard is connected, else the no-device message.
  void OpenAction();
  // Close button, tray menu Exit, the instance's kill request. Ends with ExitFinished.
  void ExitSequence();
  // The Close button and the tray menu's Exit: with unapplied edits the user chooses Apply (then
  // the exit), Discard (the exit) or Cancel (nothing) first.
  void ExitAsked();

  // The action of a command (control or menu id); null for an id that is no command. The
  // dialogs the window opens (the profile list, the update dialog) open themselves on their
  // actions.
  QAction* Action(int id) const;
  // What a preview tick runs instead of the preview (benchmarks and tests count or time ticks).
  void SetPreviewStep(std::function<void()> step) { previewStep_ = std::move(step); }
  // Exit sequence step "close the instance lock".
  void SetReleaseInstance(std::function<void()> release) { releaseInstance_ = std::move(release); }

  // Parts, for start-up and tests.
  session::KeyboardSession& Session() { return context_.session; }
  KeyboardView& KeyView();
  LightingPreviewDriver& Preview() { return *preview_; }
  LightingPanel& Lighting() { return *panel_; }
  TrayIcon& Tray();
  AboutDialog& About();
  // The backup menu that the backup menu button pops up.
  QMenu& BackupMenu();
  // The Language submenu of the backup menu and the tray menu.
  LanguageMenu& Languages() { return *languages_; }
  skin::PictureButton* CommandButton(int id) const;
  QWidget* Control(int id) const;
  QLabel* StaticText(int id) const;
  const BusyPicture& Busy() const;
  bool PreviewTimerActive() const { return previewTimer_.isActive(); }
  const QString& LinkAddress() const { return linkAddress_; }
  QString Text(std::string_view key) const;
  bool ApplyEnabled() const { return context_.session.ChangesPending(); }

  // session::SessionView
  void ShowWindow() override { OpenAction(); }
  void HideWindow() override { hide(); }
  void CloseKeyboardDialogs() override;
  void SetTrayPicture(session::TrayPicture picture) override;
  void ShowPermissionProblem(const std::string& text) override;
  void ShowMessage(std::string_view languageKey) override;
  bool AskYesNo(std::string_view languageKey) override;
  void ShowBusy(bool busy) override;
  void ShowApplyEnabled(bool enabled) override;
  void MarkProfileButton(int profile) override;
  void RefreshLightingPanel() override;
  void RecomputeKeyMarks() override;
  void RefreshKeyView() override;
  void SetProfileMenu(const session::ProfileMenu& menu) override;
  void SwitchKeyToggleLooksOff() override;
  void ShowReportRate(int code) override;
  hostmodel::KeyButtonPanel& KeyButtons() override;

 signals:
  // The window is initialised and hidden, and the tray icon shown.
  void Initialised();
  // The exit sequence ended; the session has stopped.
  void ExitFinished();
  // A job that writes the keyboard from the host model (Apply, the defaults, a restore) ended.
  void ApplyFinished(bool done);
  // A click on a key or G key of the keyboard view (or the macro entry button) asks for the key
  // editor, unless the session is busy with a keyboard job.
  void KeyEditRequested(int controlId);
  // The user chose another language: the dialogs outside the window (the key editor) relabel.
  void LanguageChanged(int languageIndex);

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
  void CreateActions();
  void CreateCommandButtons();
  void CreatePlaceholders();
  void LoadPictures();
  void NameKeyViewControls();
  void PlaceCommandControls();
  void ApplyLanguageTexts(int languageIndex);
  // The help page in the current language where it is installed (Help/de/index.html, ...), else
  // the English one (main_window_language.cpp).
  std::filesystem::path HelpPage() const;
  // The texts the start set once (tooltips, names, the tray tooltip, the profile button), in
  // the current language (main_window_language.cpp).
  void RenewStartTexts();
  // What a command does when its action is triggered.
  void Run(int id);
  void OnPreviewTimer();
  // The preview ticks only while the window is on the screen: shown and not minimised.
  bool PreviewOnScreen() const;
  int OpenKeyEditor(int controlId);
  // The window's place on the desktop, kept across runs; brought back onto a screen.
  std::filesystem::path PlaceFile() const;
  void RememberPlace() const;
  void RestorePlace();

  // The backup menu with its backup and restore of profile files
  // (main_window_profile_buttons.cpp).
  void OnBackupMenuButton();
  void OnBackup();
  void OnRestore();
  void FinishRestore(session::RestoreOutcome outcome);

  MainWindowContext context_;
  std::unique_ptr<MainWindowCore> core_;
  std::map<int, QAction*> actions_;
  std::map<int, skin::PictureButton*> buttons_;
  std::map<int, QLabel*> statics_;
  QComboBox* modeList_ = nullptr;
  BusyPicture* busy_ = nullptr;
  std::unique_ptr<KeyboardView> keyView_;
  std::unique_ptr<LightingPreviewDriver> preview_;
  std::unique_ptr<LightingPanel> panel_;
  std::unique_ptr<TrayIcon> tray_;
  std::unique_ptr<AboutDialog> about_;
  std::unique_ptr<LanguageMenu> languages_;
  QMenu* backupMenu_ = nullptr;  // a child of the window, made when first shown
  QTimer previewTimer_;
  bool previewArmed_ = false;
  QString linkAddress_;
  bool exiting_ = false;
  bool placeKnown_ = false;
  std::function<void()> releaseInstance_;
  std::function<void()> previewStep_;
};

}  // namespace vardex::ui
