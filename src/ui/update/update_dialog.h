// The update dialog: the user picks an updater program in the installation's
// Package folder, may back the host model up to a profile file, and hands the keyboard over:
// boot-loader frame, then the updater started detached (session/update_handoff.h).
//
// The object lives as long as the main window and keeps the chosen updater path across openings
// until an update is started or cancelled. Everything runs on the user-interface thread; Open
// returns at once and the dialog stays application-modal until it closes. Escape closes it
// without touching the path.
#pragma once

#include <QString>

#include <filesystem>
#include <map>

#include "session/keyboard_session.h"
#include "session/update_handoff.h"
#include "skin/qt/skinned_dialog.h"

class QComboBox;
class QLabel;

namespace vardex::device {
class DeviceLink;
}
namespace vardex::hostmodel {
struct HostModel;
}
namespace vardex::platform::qt {
class FileDialogService;
class MessageBoxService;
}  // namespace vardex::platform::qt
namespace vardex::skin {
class PictureButton;
}

namespace vardex::ui {

// The buttons of the update dialog, one command each: choose an updater, start the update,
// cancel it (forgetting the choice), back the profiles up.
enum class UpdateButton { Open, Start, Cancel, Backup };

// The dialog's messages (language keys), shown with an OK button.
inline constexpr const char* kUpdateNoFile = "UPDATE_NO_FILE";
inline constexpr const char* kUpdateNoBootloader = "UPDATE_NO_BOOTLOADER";
inline constexpr const char* kUpdateCannotStart = "UPDATE_CANNOT_START";
inline constexpr const char* kBackupWritten = "UPDATE_BACKUP_WRITTEN";
inline constexpr const char* kBackupFailed = "UPDATE_BACKUP_FAILED";

struct UpdateDialogContext {
  // The keyboard session: its host model is saved by the backup, its worker sends the boot-loader
  // command.
  session::KeyboardSession& session;
  platform::qt::MessageBoxService& messages;
  platform::qt::FileDialogService& files;
  std::filesystem::path packageFolder;  // Package/ of the installation
  std::filesystem::path skinFile;       // Skins/UpdateDlg.ini
  std::filesystem::path skinFolder;     // Skins/
};

class UpdateDialog final : public skin::SkinnedDialog {
  Q_OBJECT

 public:
  explicit UpdateDialog(UpdateDialogContext context);

  // The update command: shows the dialog (application-modal) unless it is open or the session
  // is busy with a keyboard job or ending; returns at once.
  void Open();
  bool IsOpen() const { return isVisible(); }

  // Skin, the four image buttons and the path text; runs at each opening.
  bool Initialise() override;

  // The chosen updater; empty when none is chosen.
  const std::filesystem::path& UpdaterPath() const { return updater_; }

  // Parts, for tests and screenshots.
  skin::PictureButton* Button(UpdateButton button) const;
  QLabel& PathText() const { return *pathText_; }

 private:
  // The buttons' commands.
  void ChooseUpdater();
  void StartUpdate();
  void CancelUpdate();
  void FinishUpdate(const session::HandOffResult& result);
  void Backup();
  void SetUpdaterPath(std::filesystem::path updater);
  void Say(const char* key);
  QString Text(const char* key) const;

  UpdateDialogContext context_;
  std::filesystem::path updater_;
  std::map<UpdateButton, skin::PictureButton*> buttons_;
  QLabel* pathText_ = nullptr;
  QComboBox* combo_ = nullptr;
};

}  // namespace vardex::ui
