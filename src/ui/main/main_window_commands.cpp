// The main window's commands, the session's view steps and key filtering.
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>

#include <algorithm>

#include "hostmodel/host_model.h"
#include "hostmodel/key_button_text.h"
#include "persistence/profile_file.h"
#include "platform/qt/message_box_service.h"
#include "platform/qt/shell_service.h"
#include "session/language_session.h"
#include "skin/qt/picture_button.h"
#include "ui/main/about_dialog.h"
#include "ui/main/control_ids.h"
#include "ui/main/key_table.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/lighting_panel.h"
#include "ui/main/lighting_preview_driver.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_busy.h"
#include "ui/main/main_window_core.h"
#include "ui/main/main_window_layout.h"
#include "ui/main/tray_icon.h"

namespace vardex::ui {
namespace {

bool IsEnterOrEscape(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

// The part of the window's top edge that must stay on a screen, and its margin.
constexpr int kGripWidth = 160;
constexpr int kGripInset = 8;

bool IsArrow(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

void MainWindow::Run(int id) {
  if (exiting_) return;
  session::KeyboardSession& session = context_.session;
  switch (id) {
    case kIdOk: session.Apply([this](bool /*done*/) { hide(); }); break;
    case kIdCancel: hide(); break;
    case kIdApply: session.Apply(); break;
    case kIdLink: context_.shell.OpenAddress(linkAddress_); break;
    case kIdHelp: context_.shell.OpenPath(HelpPage()); break;
    case kIdMinimize: showMinimized(); break;
    case kIdClose:
    case kMenuExit: ExitAsked(); break;
    case kIdWebSite: context_.shell.OpenAddress(QString::fromLatin1(kWebSiteAddress)); break;
    case kIdWebSocial1: context_.shell.OpenAddress(QString::fromLatin1(kWebSocial1Address)); break;
    case kIdWebSocial2: context_.shell.OpenAddress(QString::fromLatin1(kWebSocial2Address)); break;
    case kIdMacroEntry: keyView_->Click(kIdMacroEntry); break;
    case kIdProfile1:
    case kIdProfile2:
    case kIdProfile3: session.ProfileButton(id - kIdProfile1); break;
    case kIdDefault: session.RestoreDefaults(true); break;
    case kIdReport1: session.SetReportRate(0); break;
    case kIdReport2: session.SetReportRate(1); break;
    case kIdReport3: session.SetReportRate(2); break;
    case kIdReport4: session.SetReportRate(3); break;
    case kIdBackupMenu: OnBackupMenuButton(); break;
    case kMenuRestore: OnRestore(); break;
    case kMenuBackup: OnBackup(); break;
    case kMenuOpen: OpenAction(); break;
    case kMenuAbout:
    case kIdSystemAbout: about_->Open(linkAddress_); break;
    // The profile list and the update dialog open themselves on their actions; the indicator
    // buttons do nothing.
    default: break;
  }
}

void MainWindow::accept() { Action(kIdOk)->trigger(); }

void MainWindow::reject() { Action(kIdCancel)->trigger(); }

void MainWindow::closeEvent(QCloseEvent* event) {
  // The close request hides the window; only the exit sequence ends it.
  event->ignore();
  if (!exiting_) hide();
}

void MainWindow::ExitAsked() {
  session::KeyboardSession& session = context_.session;
  if (!session.ChangesPending()) return ExitSequence();
  using Answer = platform::qt::MessageBoxService::PendingAnswer;
  switch (context_.messages.AskApplyDiscardCancel(Text("MAIN_PROMPT_EXIT_PENDING"),
                                                  isVisible() ? this : nullptr)) {
    case Answer::Apply:
      // Ends once the keyboard holds the edits; a failed Apply keeps the utility running.
      session.Apply([this](bool done) {
        if (done) ExitSequence();
      });
      break;
    case Answer::Discard: ExitSequence(); break;
    case Answer::Cancel: break;
  }
}

std::filesystem::path MainWindow::PlaceFile() const {
  return context_.language.Paths().configFolder / "vardex-tolmar-window.ini";
}

void MainWindow::RememberPlace() const {
  if (!placeKnown_) return;
  QSettings place(QString::fromStdString(PlaceFile().string()), QSettings::IniFormat);
  place.setValue(QStringLiteral("MainWindow/position"), pos());
}

void MainWindow::RestorePlace() {
  placeKnown_ = true;
  const QSettings place(QString::fromStdString(PlaceFile().string()), QSettings::IniFormat);
  const QVariant saved = place.value(QStringLiteral("MainWindow/position"));
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) return;
  if (!saved.isValid()) {
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(primary->availableGeometry().center());
    move(frame.topLeft());
    return;
  }
  // The place is kept while the window's top edge, where it is dragged, lies on a screen; a
  // place on a screen that has gone comes back onto the nearest screen.
  const QPoint at = saved.toPoint();
  const int grip = std::min(width(), kGripWidth);
  const QPoint left = at + QPoint(kGripInset, kGripInset);
  const QPoint right = at + QPoint(grip - kGripInset, kGripInset);
  QScreen* screen = QGuiApplication::screenAt(left);
  if (screen != nullptr && screen->availableGeometry().contains(right)) {
    move(at);
    return;
  }
  if (screen == nullptr) screen = QGuiApplication::screenAt(right);
  if (screen == nullptr) screen = primary;
  const QRect area = screen->availableGeometry();
  const int x = std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - grip + 1));
  const int y = std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - kGripWidth));
  move(x, y);
}

void MainWindow::OpenAction() {
  if (!context_.session.Connected()) {
    const std::string& problem = context_.session.PermissionProblem();
    context_.messages.ShowMessage(
        problem.empty() ? Text("MAIN_NO_DEVICE_PROMPT") : QString::fromStdString(problem), nullptr);
    return;
  }
  if (windowFlags().testFlag(Qt::Tool)) setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  if (!placeKnown_) RestorePlace();
  showNormal();
  raise();
  activateWindow();
}

void MainWindow::OpenRequested() {
  if (!exiting_) context_.session.Open();
}

void MainWindow::CloseKeyboardDialogs() {
  // Questions and messages about the keyboard go with it, innermost first.
  context_.messages.CloseOpenBoxes();
  about_->CloseIfOpen();
  modeList_->setFocus();
  if (QWidget* first = CommandButton(kIdProfile1)) first->setFocus();
}

void MainWindow::ShowPermissionProblem(const std::string& text) {
  // Said once in a box when it is found; the tray's tooltip keeps saying it while it lasts.
  const QString problem = QString::fromStdString(text);
  QString tip = Text("KEYBOARD_TRAY_DESC");
  if (!problem.isEmpty()) tip += QStringLiteral("\n") + problem;
  tray_->SetTooltip(tip);
  if (!problem.isEmpty()) context_.messages.ShowMessage(problem, nullptr);
}

void MainWindow::SetTrayPicture(session::TrayPicture picture) {
  switch (picture) {
    case session::TrayPicture::Activity: tray_->ShowRequest(); break;
    case session::TrayPicture::Connected: tray_->SetBase(kTrayPictureConnected); break;
    case session::TrayPicture::Disconnected: tray_->SetBase(kTrayPictureDisconnected); break;
  }
}

void MainWindow::ExitSequence() {
  if (exiting_) return;
  exiting_ = true;
  hide();
  // A running job ends first; nothing it posts runs after this. The session closes the
  // keyboard's dialogs as it stops.
  context_.session.Stop();
  about_->CloseIfOpen();
  if (releaseInstance_) releaseInstance_();
  tray_->Remove();
  ShowApplyEnabled(false);
  hostmodel::HostModel& model = context_.session.Model();
  model.strings.Clear();
  model.macros = {};
  model.table = hostmodel::AssignmentTable::MakeDefault();
  model.snapshot.Release();
  previewTimer_.stop();
  previewArmed_ = false;
  qApp->removeEventFilter(this);
  done(QDialog::Rejected);
  emit ExitFinished();
}

int MainWindow::OpenKeyEditor(int controlId) {
  const bool key = ViewKeyOfControl(controlId).has_value() || GKeyOfControl(controlId) != 0 ||
                   controlId == kIdMacroEntry;
  if (!key) return kNotAKey;
  if (context_.session.Busy()) return 0;  // none while a job writes
  emit KeyEditRequested(controlId);
  return 0;
}

bool MainWindow::PreviewOnScreen() const { return isVisible() && !isMinimized(); }

void MainWindow::KickPreview() {
  if (!previewArmed_ || !PreviewOnScreen() || !preview_->WantsTicks()) {
    previewTimer_.stop();  // nothing to show: the switch went off or the picture stands still
  } else if (!previewTimer_.isActive()) {
    previewTimer_.start();
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  SkinnedDialog::showEvent(event);
  KickPreview();
}

void MainWindow::hideEvent(QHideEvent* event) {
  RememberPlace();
  SkinnedDialog::hideEvent(event);
  previewTimer_.stop();  // the preview only animates what is on the screen
}

void MainWindow::changeEvent(QEvent* event) {
  SkinnedDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  if (!PreviewOnScreen()) {
    previewTimer_.stop();
  } else {
    KickPreview();
  }
}

void MainWindow::OnPreviewTimer() {
  if (context_.session.Panel().LightingSwitchOn()) {
    if (previewStep_) {
      previewStep_();
    } else {
      preview_->Step();
    }
  }
  preview_->StepTaken();
  // Single shot, started again only while there is something to show.
  previewTimer_.setInterval(kPreviewPeriodMs);
  KickPreview();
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
    if (type == QEvent::KeyPress) Action(kIdHelp)->trigger();
    return true;
  }
  // The window never closes or applies by keyboard; Return in a colour value writes it.
  if (IsEnterOrEscape(key)) {
    if (type == QEvent::KeyPress && key != Qt::Key_Escape && qobject_cast<QLineEdit*>(widget))
      panel_->CommitTypedColour();
    return true;
  }
  // The lighting mode list keeps its choice under the arrow keys.
  return IsArrow(key) && (widget == modeList_ || modeList_->isAncestorOf(widget));
}

// --- session::SessionView

void MainWindow::ShowApplyEnabled(bool enabled) {
  if (skin::PictureButton* apply = CommandButton(kIdApply)) apply->setEnabled(enabled);
}

bool MainWindow::AskYesNo(std::string_view languageKey) {
  // With the lighting switch on the defaults also reset the lighting and the user schemes.
  if (languageKey == "MAIN_PROMPT_DEFAULT" && context_.session.Panel().LightingSwitchOn())
    languageKey = "MAIN_PROMPT_DEFAULT_LIGHTING";
  return context_.messages.AskYesNo(Text(languageKey), this);
}

void MainWindow::ShowMessage(std::string_view languageKey) {
  context_.messages.ShowMessage(Text(languageKey), isVisible() ? this : nullptr);
}

void MainWindow::ShowBusy(bool busy) {
  if (busy) {
    busy_->RequestShow();
  } else {
    busy_->RequestHide();
  }
}

void MainWindow::RefreshKeyView() {
  session::KeyboardSession& session = context_.session;
  // Before the keyboard has said which profile is active (the profile cache shown at arrival),
  // the keys show the profile the lighting and colour writes address.
  const int active = session.Active().Get();
  const int shown = active >= 0 ? active
                                : std::clamp(session.Link().currentProfileIndex.load(), 0,
                                             device::kMaxProfiles - 1);
  hostmodel::RefreshKeyButtons(session.Model(), *keyView_, context_.language.Texts(), shown);
  // Every path that changes the keyboard's active profile shows the key view of the new one:
  // the lit profile button follows it here.
  if (const int now = session.Active().Get(); now >= 0 && now < device::kMaxProfiles)
    MarkProfileButton(now);
}

hostmodel::KeyButtonPanel& MainWindow::KeyButtons() { return *keyView_; }

void MainWindow::SetProfileMenu(const session::ProfileMenu& menu) {
  skin::PictureButton& button = *buttons_.at(kIdProfileManager);
  // Every on-board profile is mirrored by the one cache file; its name means nothing to the
  // user, who sees the profile's own name instead. A loaded profile file keeps its name.
  QString name = QString::fromStdU16String(menu.buttonText);
  const std::filesystem::path cache =
      persistence::ProfileCachePath(context_.language.Paths().userDataFolder);
  if (name == QString::fromStdString(cache.stem().string())) {
    static constexpr const char* kProfileNames[] = {"PROFILE_1", "PROFILE_2", "PROFILE_3"};
    const int active = context_.session.Active().Get();
    name = active >= 0 && active < device::kMaxProfiles ? Text(kProfileNames[active])
                                                        : Text("DEFAULT_PROFILE_NAME");
  }
  button.setText(name);
  button.SetTooltipText(Text("PROFILE_TIP") + name);
}

void MainWindow::ShowReportRate(int code) {
  static constexpr int kRateButtons[] = {kIdReport1, kIdReport2, kIdReport3, kIdReport4};
  const int lit = code < 0 ? 0 : code > 3 ? 3 : code;
  for (int k = 0; k < 4; ++k) {
    if (skin::PictureButton* button = CommandButton(kRateButtons[k])) button->SetSelected(k == lit);
  }
}

void MainWindow::MarkProfileButton(int profile) {
  for (int p = 0; p < device::kMaxProfiles; ++p)
    buttons_.at(kIdProfile1 + p)->SetSelected(p == profile);
}

void MainWindow::RefreshLightingPanel() {
  panel_->Refresh();
  preview_->InputsChanged();  // the keyboard's own effect or colours may have changed
}

void MainWindow::RecomputeKeyMarks() { context_.session.Panel().RecomputeMarks(); }

}  // namespace vardex::ui
