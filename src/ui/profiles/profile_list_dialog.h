// The profile list (dialog 131): the on-board profile slots and the profile files the user adds
// or loads, one row each with a check box; the ticked row is the keyboard's active profile.
// Apply stores the rows' paths in the settings, makes the ticked row the active profile and
// reads the keyboard back into the host model.
//
// The object lives as long as the main window; its window exists from Open to OK, Cancel or the
// main window's close-if-open (keyboard removal, exit). Rows that were added or loaded live only
// while it is open. Everything runs on the user-interface thread; Open returns at once and the
// dialog stays application-modal until it closes.
#pragma once

#include <QString>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>

#include "persistence/app_settings.h"
#include "session/keyboard_session.h"
#include "session/profile_manager.h"
#include "skin/qt/skinned_dialog.h"

class QTableWidget;
class QTableWidgetItem;

namespace vardex::platform::qt {
class FileDialogService;
}
namespace vardex::skin {
class PictureButton;
}

namespace vardex::ui {

class SubDialogSlot;

// Commands of the profile list.
inline constexpr int kIdProfileListOk = 1;
inline constexpr int kIdProfileListCancel = 2;
inline constexpr int kIdProfileListLoad = 1008;
inline constexpr int kIdProfileListAdd = 1010;
inline constexpr int kIdProfileListDelete = 1011;
inline constexpr int kIdProfileListApply = 1012;

// Columns of the list and their fixed widths in pixels.
inline constexpr int kColumnActive = 0;  // the check box
inline constexpr int kColumnName = 1;    // file name without its extension
inline constexpr int kColumnFolder = 2;  // the file's folder, ending in a separator
inline constexpr int kColumnWidths[] = {60, 120, 230};

struct ProfileListContext {
  // The keyboard session: its profile manager, and the profile switch of Apply.
  session::KeyboardSession& session;
  const persistence::AppSettings& settings;
  platform::qt::FileDialogService& files;
  // The main window's open counter and close-if-open of this dialog.
  SubDialogSlot& slot;
  // The help key (F1).
  std::function<void()> help;
  std::filesystem::path skinFile;    // Skins/Profile.ini
  std::filesystem::path skinFolder;  // Skins/
};

class ProfileListDialog final : public skin::SkinnedDialog {
  Q_OBJECT

 public:
  explicit ProfileListDialog(ProfileListContext context);
  ~ProfileListDialog() override;

  // Shows the dialog (application-modal) unless it is open; returns at once.
  void Open();
  bool IsOpen() const { return isVisible(); }

  // Skin, the three slot rows with the active profile ticked, Apply disabled, the open counter
  // raised. Runs at each opening.
  bool Initialise() override;

  // A command of the dialog (button id).
  void OnCommand(int id);

  // The dialog has unapplied changes (its Apply button is enabled).
  bool Changed() const { return changed_.load(); }
  // The keyboard's active profile changed elsewhere: tick that slot's row, disable Apply.
  void SelectSlot(int slot);

  const session::ProfileManagerContext& Profiles() const { return context_.session.Profiles(); }

  // Parts, for tests and screenshots.
  QTableWidget& List() const { return *list_; }
  skin::PictureButton* Button(int id) const;
  // The ticked row, -1 when none.
  int TickedRow() const;

 public slots:
  // OK and Cancel end here: the open counter drops, Apply is disabled, the rows and the
  // background pictures go.
  void done(int result) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateControls();
  void PlaceControls();
  void Fill();
  void AppendRow(const std::filesystem::path& file);
  void OnItemChanged(QTableWidgetItem* item);
  void SetChanged(bool changed);
  void Add();
  void Load();
  void Delete();
  void Apply();
  QString Text(std::string_view key) const;

  ProfileListContext context_;
  QTableWidget* list_ = nullptr;
  std::map<int, skin::PictureButton*> buttons_;
  std::atomic<bool> changed_{false};
  bool filling_ = false;
};

}  // namespace vardex::ui
