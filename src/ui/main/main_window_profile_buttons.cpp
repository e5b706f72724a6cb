// The profile buttons, the default button, the report-rate buttons and the backup menu with its
// backup and restore of profile files. Every handler runs on the user-interface thread and does
// nothing while the worker writes the keyboard (Apply or a restore): the worker holds configLock
// then, and these handlers take it or start device sequences of their own.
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
#include "skin/qt/png_button.h"
#include "ui/main/control_ids.h"
#include "ui/main/key_table.h"
#include "ui/main/keyboard_view.h"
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

void SwitchToggleLooksOff(skin::CPngButton* button) {
  if (button == nullptr) return;
  button->SetToggleLooks(button->CanvasFor(skin::Look::ToggleOff),
                         button->CanvasFor(skin::Look::ToggleOn), false, false);
}

}  // namespace

enum class MainWindow::RestoreOutcome : int {
  Restored,
  NotLoaded,   // the file does not load: the host model is unchanged
  NotWritten,  // loaded, but the cache or the keyboard did not take it
  Refused,     // no default key map of this keyboard: nothing changed (the guard said why)
};

// --- Profile, default and report-rate buttons

void MainWindow::OnProfileButton(int profile) {
  if (applyRunning_) return;
  if (core_->controller.ProfileButton(profile)) SwitchKeyToggleLooksOff();
}

void MainWindow::SwitchKeyToggleLooksOff() {
  for (const ViewKey& key : kViewKeys) SwitchToggleLooksOff(keyView_->Button(key.controlId));
  for (int id : kGKeyControlIds) SwitchToggleLooksOff(keyView_->Button(id));
  for (int i = 0; i < kDKeyCount; ++i) SwitchToggleLooksOff(keyView_->Button(kIdD1 + i));
  SwitchToggleLooksOff(keyView_->Button(kIdFn));
}

void MainWindow::OnDefaultButton() {
  if (applyRunning_) return;
  core_->controller.RestoreDefaults(true);
}

void MainWindow::OnReportRateButton(int code) {
  if (applyRunning_) return;
  ShowReportRate(code);
  // Written at once in its own bracket; a device error is not reported.
  devicemodel::WriteReportRate(context_.link, core_->lighting.panel, static_cast<uint8_t>(code));
}

// --- Backup menu

QMenu& MainWindow::BackupMenu() {
  if (backupMenu_ == nullptr) {
    backupMenu_ = new QMenu(this);
    backupMenu_->setObjectName(QString::number(kBackupMenuId));
    for (int command : {kMenuRestore, kMenuBackup})
      backupMenu_->addAction(QString())->setData(command);
    // The items take the language of the moment each time the menu opens.
    connect(backupMenu_, &QMenu::aboutToShow, this, [this] {
      QMenuLabels labels(*backupMenu_);
      const persistence::Language& language = context_.language.Language();
      session::RelabelMenu(labels, session::kBackupMenuLabels, language,
                           language.GetLanguageIndex());
    });
  }
  return *backupMenu_;
}

void MainWindow::OnBackupMenuButton() {
  if (applyRunning_) return;
  // The chosen command runs once the menu has closed.
  if (QAction* chosen = BackupMenu().exec(QCursor::pos())) OnCommand(chosen->data().toInt());
}

void MainWindow::OnBackup() {
  if (applyRunning_) return;
  const auto chosen =
      context_.fileDialogs.ChooseSaveFile(ProfileSaveRequest(QStringLiteral("*.zpr")), this);
  if (!chosen) return;
  WaitForApply();  // one may have started in the dialog's event loop: it holds configLock
  if (exiting_) return;
  // A backup the user believes made but that is not on disk loses data silently: say so. The
  // write is atomic, so a file already there stays whole. Refused over a model read without the
  // keyboard's default key map.
  if (session::BackupHostModel(context_.link, context_.model, *chosen) !=
      session::BackupResult::Written) {
    ShowMessage(kBackupFailedText);
  }
}

// --- Restore

void MainWindow::OnRestore() {
  if (applyRunning_) return;
  const auto chosen = context_.fileDialogs.ChooseOpenFile(ProfileOpenRequest({}), this);
  if (!chosen) return;
  WaitForApply();
  if (exiting_) return;
  const auto formatError = [this](const fs::path& file) {
    context_.messages.ShowMessage(
        QString::fromStdU16String(context_.language.ProfileFormatError(file)), this);
  };
  if (persistence::ValidateProfileFile(*chosen, formatError) != persistence::kProfileValid) {
    ShowMessage("MAIN_PROMPT_INPORT");
    return;
  }
  // Three key maps and the macro area take long: they are written on the worker while the busy
  // picture runs and the window refuses other work.
  busy_->RequestShow();
  auto outcome = std::make_shared<RestoreOutcome>(RestoreOutcome::NotWritten);
  StartTransfer(
      [this, file = *chosen, outcome] {
        *outcome = WriteRestoredFile(file);
        return *outcome == RestoreOutcome::Restored;
      },
      [this, outcome](bool /*done*/) { FinishRestore(*outcome); });
}

MainWindow::RestoreOutcome MainWindow::WriteRestoredFile(const fs::path& file) {
  // The key maps are built against the keyboard's own default key map, as for Apply.
  if (!session::EnsureDefaultKeyMapForApply(context_.link, core_->writerMessages)) {
    return RestoreOutcome::Refused;
  }
  hostmodel::HostModel& model = context_.model;
  auto guard = model.locks.LockConfig();
  if (persistence::LoadProfileFile(model, file) != 1) return RestoreOutcome::NotLoaded;
  bool written = true;
  // Like every save of the profile cache, only a cache that exists is rewritten.
  const fs::path cache = persistence::ProfileCachePath(context_.language.Paths().userDataFolder);
  std::error_code error;
  if (fs::exists(cache, error)) written = persistence::SaveProfileFile(model, cache, false) == 1;
  if (written) {
    written = session::SendRestoredModel(model, core_->writer) == session::RestoreResult::Restored;
  }
  // The keyboard may now hold any part of the file: the next Apply rewrites every profile's key
  // map, not only the current one.
  if (!written) model.macroNumberingChanged = true;
  return written ? RestoreOutcome::Restored : RestoreOutcome::NotWritten;
}

void MainWindow::FinishRestore(RestoreOutcome outcome) {
  busy_->RequestHide();
  if (outcome == RestoreOutcome::NotLoaded) {
    ShowMessage("MAIN_PROMPT_INPORT");
    return;
  }
  if (outcome == RestoreOutcome::Refused) return;
  {
    auto guard = context_.model.locks.LockConfig();
    RefreshKeyView();
  }
  const bool restored = outcome == RestoreOutcome::Restored;
  // Not written: the restored file stays pending, so that Apply sends it again.
  SetApplyEnabled(!restored);
  if (!restored) ShowMessage(kRestoreNotWrittenText);
}

}  // namespace vardex::ui
