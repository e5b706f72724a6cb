// The profile list: the on-board profile slots and the profile files the user adds or loads, one
// row each with a check box; the ticked row is the keyboard's active profile. Apply stores the
// rows' paths in the settings, makes the ticked row the active profile and reads the keyboard
// back into the host model.
//
// A view on the keyboard session: it tells the session when it opens and closes and whether it
// has unapplied changes, ticks the row of a profile the session switched to, and closes as by
// Cancel when the session closes the keyboard's dialogs (removal, exit). The object lives as long
// as the application; its window exists from Open to OK or Cancel. Rows that were added or loaded
// live only while it is open. Everything runs on the user-interface thread; Open returns at once
// and the dialog stays application-modal until it closes.
#pragma once

#include <QString>

#include <filesystem>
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

// The buttons of the profile list, one command each.
enum class ProfileListButton { Ok, Cancel, Add, Load, Delete, Apply };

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
  std::filesystem::path skinFile;    // Skins/Profile.ini
  std::filesystem::path skinFolder;  // Skins/
};

class ProfileListDialog final : public skin::SkinnedDialog {
  Q_OBJECT

 public:
  explicit ProfileListDialog(ProfileListContext context);
  ~ProfileListDialog() override;

  // The profile manager command: shows the dialog (application-modal) unless it is open or the
  // session is busy with a keyboard job or ending; returns at once.
  void Open();
  bool IsOpen() const { return isVisible(); }

  // Skin, the three slot rows with the active profile ticked, Apply disabled, the session told
  // that the list is open. Runs at each opening.
  bool Initialise() override;

  // The dialog has unapplied changes (its Apply button is enabled).
  bool Changed() const { return changed_; }

  const session::ProfileManagerContext& Profiles() const { return context_.session.Profiles(); }

  // Parts, for tests and screenshots.
  QTableWidget& List() const { return *list_; }
  skin::PictureButton* Button(ProfileListButton button) const;
  // The ticked row, -1 when none.
  int TickedRow() const;

 signals:
  // The help key (F1).
  void HelpRequested();

 public slots:
  // OK and Cancel end here: the session hears that the list closed, Apply is disabled, the rows
  // and the background pictures go.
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
  // The keyboard's active profile changed elsewhere: tick that slot's row, disable Apply.
  void SelectSlot(int slot);
  // The buttons' commands.
  void Add();
  void Load();
  void Delete();
  void Apply();
  void ApplyAndClose();
  QString Text(std::string_view key) const;

  ProfileListContext context_;
  QTableWidget* list_ = nullptr;
  std::map<ProfileListButton, skin::PictureButton*> buttons_;
  bool changed_ = false;
  bool filling_ = false;
  bool open_ = false;
  session::Subscription profileSelected_;
  session::Subscription dialogsClosing_;
};

}  // namespace vardex::ui
