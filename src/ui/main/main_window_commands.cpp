// The main window's commands, private messages, timers and key filtering.
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>

#include "device/main_window_port.h"
#include "hostmodel/host_model.h"
#include "hostmodel/key_button_text.h"
#include "platform/qt/message_box_service.h"
#include "platform/qt/shell_service.h"
#include "session/language_session.h"
#include "session/sequence_controller.h"
#include "skin/qt/png_button.h"
#include "ui/main/about_dialog.h"
#include "ui/main/control_ids.h"
#include "ui/main/key_table.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_core.h"
#include "ui/main/main_window_device_port.h"
#include "ui/main/main_window_layout.h"
#include "ui/main/tray_icon.h"

namespace vardex::ui {
namespace {

bool IsEnterOrEscape(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

bool IsArrow(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

void MainWindow::OnCommand(int id) {
  if (exiting_) return;
  switch (id) {
    case kIdOk: StartApply([this](bool /*done*/) { hide(); }); break;
    case kIdCancel: hide(); break;
    case kIdApply: StartApply(); break;
    case kIdLink: context_.shell.OpenAddress(linkAddress_); break;
    case kIdHelp: context_.shell.OpenPath(context_.helpFolder / "index.html"); break;
    case kIdMinimize: showMinimized(); break;
    case kIdClose:
    case kMenuExit: ExitSequence(); break;
    case kIdWebSite: context_.shell.OpenAddress(QString::fromLatin1(kWebSiteAddress)); break;
    case kIdWebSocial1: context_.shell.OpenAddress(QString::fromLatin1(kWebSocial1Address)); break;
    case kIdWebSocial2: context_.shell.OpenAddress(QString::fromLatin1(kWebSocial2Address)); break;
    case kIdMacroEntry: keyView_->Click(kIdMacroEntry); break;
    case kIdProfile1:
    case kIdProfile2:
    case kIdProfile3: OnProfileButton(id - kIdProfile1); break;
    case kIdDefault: OnDefaultButton(); break;
    case kIdReport1: OnReportRateButton(0); break;
    case kIdReport2: OnReportRateButton(1); break;
    case kIdReport3: OnReportRateButton(2); break;
    case kIdReport4: OnReportRateButton(3); break;
    case kIdBackupMenu: OnBackupMenuButton(); break;
    case kMenuRestore: OnRestore(); break;
    case kMenuBackup: OnBackup(); break;
    case kIdProfileManager:
      if (!applyRunning_ && profileList_.open) profileList_.open();
      break;
    case kIdUpdate:
      if (!applyRunning_ && updateDialog_) updateDialog_();
      break;
    case kMenuOpen: OpenAction(); break;
    case kMenuAbout:
    case kIdSystemAbout: about_->Open(linkAddress_); break;
    default: break;  // the indicator buttons do nothing
  }
}

void MainWindow::SetUpdateDialog(std::function<void()> open) {
  const bool offered = static_cast<bool>(updateDialog_);
  updateDialog_ = std::move(open);
  // This frameless window has no system menu: the tray menu offers the update.
  if (!offered && updateDialog_) tray_->AddCommand(kIdUpdate, "MENU_4");
}

void MainWindow::accept() { OnCommand(kIdOk); }

void MainWindow::reject() { OnCommand(kIdCancel); }

void MainWindow::closeEvent(QCloseEvent* event) {
  // The close request hides the window; only the exit sequence ends it.
  event->ignore();
  if (!exiting_) hide();
}

void MainWindow::OpenAction() {
  if (!context_.app.deviceConnected) {
    context_.messages.ShowMessage(Text("MAIN_NO_DEVICE_PROMPT"), nullptr);
    return;
  }
  if (windowFlags().testFlag(Qt::Tool)) setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  showNormal();
  raise();
  activateWindow();
}

void MainWindow::OnUmInit() {
  // The tray menu relabels itself each time it opens (TrayIcon), so only the hiding is left.
  hide();
  emit Initialised();
}

void MainWindow::OnUmOpen(unsigned tag) {
  if (tag != device::kTagOpen || exiting_) return;
  if (applyRunning_) {
    OpenAction();  // the wake-up read of the device block waits for no one and is skipped
    return;
  }
  core_->controller.OnOpen();
}

void MainWindow::OnUmProfile(unsigned tag) {
  if (tag != device::kTagProf || exiting_) return;
  if (applyRunning_) {
    connectionPending_ = true;  // read back once Apply has let configLock go
    return;
  }
  ReadBackFromKeyboard();
  reloadPending_ = false;  // the keyboard's data were just read
}

void MainWindow::ReadBackFromKeyboard() {
  core_->controller.OnConnected();
  // The profile manager button names the active profile.
  SetProfileMenu(session::BuildProfileMenu(core_->profiles));
}

void MainWindow::OnUmDeviceLost() {
  about_->CloseIfOpen();
  profileDialog_.CountCloseRequest();
  profileDialog_.CloseIfOpen();
  keyEditorDialog_.CountCloseRequest();
  keyEditorDialog_.CloseIfOpen();
  modeList_->setFocus();
  if (QWidget* first = CommandButton(kIdProfile1)) first->setFocus();
}

void MainWindow::OnUmKill(unsigned tag) {
  if (tag == kTagKill) ExitSequence();
}

void MainWindow::OnReloadRequest() {
  if (exiting_ || !context_.app.deviceConnected) return;  // a connection reads everything anyway
  reloadPending_ = true;
  RunPendingReloadIfAllowed();
}

bool MainWindow::ReloadAllowed() const {
  return !applyRunning_ && !changesPending_ && !keyEditorDialog_.IsOpen() && !exiting_;
}

void MainWindow::RunPendingReloadIfAllowed() {
  if (!reloadPending_ || !ReloadAllowed()) return;
  reloadPending_ = false;
  if (context_.app.deviceConnected) ReadBackFromKeyboard();
}

void MainWindow::OnOneShotTimer(int timerId) {
  if (exiting_) return;
  const bool lighting = timerId == device::kTimerLightingChanged;
  const bool profile = timerId == device::kTimerProfileChanged;
  if (applyRunning_) {
    lightingChangePending_ = lightingChangePending_ || lighting;
    profileChangePending_ = profileChangePending_ || profile;
    return;
  }
  if (lighting) core_->controller.KeyboardLightingChanged();
  if (profile) core_->controller.KeyboardProfileChanged();
}

void MainWindow::SetTrayPicture(int iconId) {
  if (iconId == device::kTrayIconActivity) {
    tray_->ShowRequest();
  } else {
    tray_->SetBase(iconId);
  }
}

void MainWindow::ExitSequence() {
  if (exiting_) return;
  exiting_ = true;
  hide();
  WaitForApply();
  about_->CloseIfOpen();
  profileDialog_.CloseIfOpen();
  keyEditorDialog_.CloseIfOpen();
  if (releaseInstance_) releaseInstance_();
  tray_->Remove();
  SetApplyEnabled(false);
  {
    auto guard = context_.model.locks.LockConfig();
    context_.model.strings.Clear();
    context_.model.macros = {};
    context_.model.table = hostmodel::AssignmentTable::MakeDefault();
  }
  {
    auto guard = context_.model.locks.LockHostAction();
    context_.model.snapshot.Release();
  }
  previewTimer_.stop();
  previewArmed_ = false;
  qApp->removeEventFilter(this);
  done(QDialog::Rejected);
  StopDeviceThreads();
  emit ExitFinished();
}

int MainWindow::OpenKeyEditor(int controlId) {
  const bool key = ViewKeyOfControl(controlId).has_value() || GKeyOfControl(controlId) != 0 ||
                   controlId == kIdMacroEntry;
  if (!key) return kNotAKey;
  if (applyRunning_ || !keyEditor_) return 0;  // no editor while Apply writes, or none yet
  return keyEditor_(controlId);
}

bool MainWindow::PreviewOnScreen() const { return isVisible() && !isMinimized(); }

void MainWindow::showEvent(QShowEvent* event) {
  CBaseDialog::showEvent(event);
  if (previewArmed_ && PreviewOnScreen() && !previewTimer_.isActive()) previewTimer_.start();
}

void MainWindow::hideEvent(QHideEvent* event) {
  CBaseDialog::hideEvent(event);
  previewTimer_.stop();  // the preview only animates what is on the screen
}

void MainWindow::changeEvent(QEvent* event) {
  CBaseDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  if (!PreviewOnScreen()) {
    previewTimer_.stop();
  } else if (previewArmed_ && !previewTimer_.isActive()) {
    previewTimer_.start();
  }
}

void MainWindow::OnPreviewTimer() {
  if (previewStep_ && core_->panelModel.LightingSwitchOn()) previewStep_();
  previewTimer_.setInterval(kPreviewPeriodMs);
  if (PreviewOnScreen() && previewArmed_) previewTimer_.start();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || (widget != this && !isAncestorOf(widget))) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  // The help key opens the help page; a dialog of its own (the key editor) answers it itself.
  if (key == Qt::Key_F1 || key == Qt::Key_Help) {
    if (widget->window() != this) return false;
    if (type == QEvent::KeyPress) OnCommand(kIdHelp);
    return true;
  }
  // The window never closes or applies by keyboard.
  if (IsEnterOrEscape(key)) return true;
  // The lighting mode list keeps its choice under the arrow keys.
  return IsArrow(key) && (widget == modeList_ || modeList_->isAncestorOf(widget));
}

// --- session::SequenceWindow

void MainWindow::SetApplyEnabled(bool enabled) {
  OnUi([this, enabled] {
    changesPending_ = enabled;
    if (skin::CPngButton* apply = CommandButton(kIdApply)) apply->setEnabled(enabled);
    if (!enabled && !applyRunning_) RunPendingReloadIfAllowed();
  });
}

bool MainWindow::AskYesNo(std::string_view languageKey) {
  bool yes = false;
  OnUi([&] { yes = context_.messages.AskYesNo(Text(languageKey), this); });
  return yes;
}

void MainWindow::ShowMessage(std::string_view languageKey) {
  OnUi([&] { context_.messages.ShowMessage(Text(languageKey), isVisible() ? this : nullptr); });
}

void MainWindow::RefreshKeyView() {
  OnUi([this] {
    hostmodel::RefreshKeyButtons(context_.model, *keyView_, context_.language.Texts(),
                                 context_.app.currentProfile.load());
  });
}

void MainWindow::SetProfileMenu(const session::ProfileMenu& menu) {
  OnUi([&] {
    skin::CPngButton& button = *buttons_.at(kIdProfileManager);
    button.setText(QString::fromStdU16String(menu.buttonText));
    button.SetTooltipText(QString::fromStdU16String(menu.buttonTooltip));
    if (profileList_.menu) profileList_.menu(menu);
  });
}

bool MainWindow::ProfileListChanged() const {
  return profileList_.changed && profileList_.changed();
}

void MainWindow::ProfileListSelect(int slot) {
  OnUi([this, slot] {
    if (profileList_.select) profileList_.select(slot);
  });
}

void MainWindow::ShowReportRate(int code) {
  static constexpr int kRateButtons[] = {kIdReport1, kIdReport2, kIdReport3, kIdReport4};
  const int lit = code < 0 ? 0 : code > 3 ? 3 : code;
  for (int k = 0; k < 4; ++k) {
    if (skin::CPngButton* button = CommandButton(kRateButtons[k])) button->SetSelected(k == lit);
  }
}

void MainWindow::MarkProfileButton(int profile) {
  OnUi([this, profile] {
    for (int p = 0; p < device::kMaxProfiles; ++p)
      buttons_.at(kIdProfile1 + p)->SetSelected(p == profile);
  });
}

void MainWindow::RefreshLightingPanel() {
  OnUi([this] {
    if (refreshLightingPanel_) refreshLightingPanel_();
  });
}

void MainWindow::RecomputeKeyMarks() {
  OnUi([this] {
    if (recomputeKeyMarks_) recomputeKeyMarks_();
  });
}

}  // namespace vardex::ui
