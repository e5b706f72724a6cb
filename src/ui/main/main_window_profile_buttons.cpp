// The backup menu with its backup and restore of profile files, and the key buttons' toggle looks.
// Every handler runs on the user-interface thread and does nothing while the session is busy
// with a keyboard job.
#include <QAction>
#include <QCursor>
#include <QMenu>

#include <filesystem>
#include <memory>
#include <system_error>

#include "devicemodel/lighting_io.h"
#include "persistence/profile_file.h"
#include "platform/qt/file_dialog_service.h"
#include "platform/qt/message_box_service.h"
#include "session/default_key_map_guard.h"
#include "session/language_session.h"
#include "session/menu_relabel.h"
#include "session/profile_transfers.h"
#include "skin/qt/picture_button.h"
#include "ui/main/control_ids.h"
#include "ui/main/key_table.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/language_menu.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_busy.h"
#include "ui/main/main_window_core.h"
#include "ui/main/profile_file_requests.h"

namespace vardex::ui {
namespace {

namespace fs = std::filesystem;

// Shown when a backup file cannot be written, and when a restored file could not be written to
// the keyboard (it stays in the window, pending, so that Apply sends it again).
constexpr std::string_view kBackupFailedText = "MAIN_PROMPT_BACKUP_FAILED";
constexpr std::string_view kRestoreNotWrittenText = "MAIN_PROMPT_RESTORE_NOT_WRITTEN";

// A QMenu as the relabelling in the core sees it: items found by the command in their data.
class QMenuLabels final : public session::RelabelableMenu {
 public:
  explicit QMenuLabels(QMenu& menu) : menu_(menu) {}
  bool HasCommand(int command) const override { return Find(command) != nullptr; }
  void SetCommandText(int command, const std::u16string& text) override {
    if (QAction* action = Find(command)) action->setText(QString::fromStdU16String(text));
  }

 private:
  QAction* Find(int command) const {
    for (QAction* action : menu_.actions()) {
      if (action->data().toInt() == command) return action;
    }
    return nullptr;
  }
  QMenu& menu_;
};

void SwitchToggleLooksOff(skin::PictureButton* button) {
  if (button == nullptr) return;
  button->SetToggleLooks(button->CanvasFor(skin::Look::ToggleOff),
                         button->CanvasFor(skin::Look::ToggleOn), false, false);
}

}  // namespace

void MainWindow::SwitchKeyToggleLooksOff() {
  for (const ViewKey& key : kViewKeys) SwitchToggleLooksOff(keyView_->Button(key.controlId));
  for (int id : kGKeyControlIds) SwitchToggleLooksOff(keyView_->Button(id));
  for (int i = 0; i < kDKeyCount; ++i) SwitchToggleLooksOff(keyView_->Button(kIdD1 + i));
  SwitchToggleLooksOff(keyView_->Button(kIdFn));
}

// --- Backup menu

QMenu& MainWindow::BackupMenu() {
  if (backupMenu_ == nullptr) {
    backupMenu_ = new QMenu(this);
    backupMenu_->setObjectName(QStringLiteral("backup-menu"));
    for (int command : {kMenuRestore, kMenuBackup}) {
      QAction* action = Action(command);
      action->setData(command);
      backupMenu_->addAction(action);
    }
    // The firmware update is reached from the window too, not only from a tray that a desktop
    // may not offer.
    QAction* update = Action(kIdUpdate);
    update->setData(kIdUpdate);
    backupMenu_->addSeparator();
    backupMenu_->addAction(update);
    // About too ("MENU_3"): without a tray it could not be reached at all.
    backupMenu_->addAction(Action(kMenuAbout));
    backupMenu_->addMenu(&languages_->Menu());
    // The items take the language of the moment each time the menu opens.
    connect(backupMenu_, &QMenu::aboutToShow, this, [this, update] {
      QMenuLabels labels(*backupMenu_);
      const persistence::Language& language = context_.language.Language();
      session::RelabelMenu(labels, session::kBackupMenuLabels, language,
                           language.GetLanguageIndex());
      update->setText(Text("MENU_4"));
      languages_->Relabel();
    });
  }
  return *backupMenu_;
}

void MainWindow::OnBackupMenuButton() {
  if (context_.session.Busy()) return;
  // The menu's items are the window's own actions: the chosen one runs once the menu has closed.
  // From the keyboard the menu opens under its button, from the mouse at the pointer.
  QWidget* button = CommandButton(kIdBackupMenu);
  const bool keyboard = button != nullptr && button->hasFocus() && !button->underMouse();
  BackupMenu().exec(keyboard ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
}

void MainWindow::OnBackup() {
  session::KeyboardSession& session = context_.session;
  if (session.Busy()) return;
  const auto chosen = context_.fileDialogs.ChooseSaveFile(
      ProfileSaveRequest(QStringLiteral("*.zpr"), context_.language.Texts()), this);
  // A job may have started in the dialog's event loop: its copy of the model comes back later.
  if (!chosen || exiting_ || session.Busy()) return;
  // A backup the user believes made but that is not on disk loses data silently: say so. The
  // write is atomic, so a file already there stays whole. Refused over a model read without the
  // keyboard's default key map.
  if (session::BackupHostModel(session.Link(), session.Model(), *chosen) !=
      session::BackupResult::Written) {
    ShowMessage(kBackupFailedText);
  }
}

// --- Restore

void MainWindow::OnRestore() {
  session::KeyboardSession& session = context_.session;
  if (session.Busy()) return;
  const auto chosen =
      context_.fileDialogs.ChooseOpenFile(ProfileOpenRequest({}, context_.language.Texts()), this);
  if (!chosen || exiting_ || session.Busy()) return;
  const auto formatError = [this](const fs::path& file) {
    context_.messages.ShowMessage(
        QString::fromStdU16String(context_.language.ProfileFormatError(file)), this);
  };
  if (persistence::ValidateProfileFile(*chosen, formatError) != persistence::kProfileValid) {
    ShowMessage("MAIN_PROMPT_INPORT");
    return;
  }
  // Three key maps and the macro area take long: they are written by a job while the busy
  // picture runs and the window refuses other work.
  auto outcome = std::make_shared<session::RestoreOutcome>(session::RestoreOutcome::NotWritten);
  const fs::path cache = persistence::ProfileCachePath(context_.language.Paths().userDataFolder);
  session.RunRestore(
      [file = *chosen, cache, outcome](session::JobEnvironment& job) {
        *outcome = session::RestoreFileToKeyboard(job, file, cache);
        return *outcome == session::RestoreOutcome::Restored;
      },
      [this, outcome](bool /*done*/) { FinishRestore(*outcome); });
}

void MainWindow::FinishRestore(session::RestoreOutcome outcome) {
  if (outcome == session::RestoreOutcome::NotLoaded) {
    ShowMessage("MAIN_PROMPT_INPORT");
    return;
  }
  if (outcome == session::RestoreOutcome::Refused) return;
  RefreshKeyView();
  const bool restored = outcome == session::RestoreOutcome::Restored;
  // Not written: the restored file stays pending, so that Apply sends it again.
  context_.session.SetChangesPending(!restored);
  if (!restored) ShowMessage(kRestoreNotWrittenText);
}

}  // namespace vardex::ui
