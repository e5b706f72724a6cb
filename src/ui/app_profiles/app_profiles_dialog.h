// The "Application profiles" dialog: the ordered rules (application id, optional title part,
// on-board profile), adding one (an open window's id picked from the list, or typed), changing
// the selected rule's profile, moving it up or down, removing it, and the fallback. Apply hands
// the rules over to be written; Cancel (or closing) changes nothing. A sentence says whether
// this desktop tells which window has the focus.
#pragma once

#include <QString>

#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "platform/focus/focus_source.h"
#include "session/app_rules.h"
#include "skin/qt/skinned_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace vardex::skin {
class PictureButton;
}

namespace vardex::ui {

struct AppProfilesDialogContext {
  // The text of a language key.
  std::function<QString(std::string_view key)> text;
  // The windows open now, for the pick list.
  std::function<std::vector<platform::focus::FocusedWindow>()> openWindows;
  // Apply: the rules to write; false when they could not be written (the dialog stays open).
  std::function<bool(const session::AppRules& rules)> apply;
  // Tells a message to the user.
  std::function<void(const QString& text)> say;
  std::filesystem::path skinFile;    // Skins/AppProfiles.ini
  std::filesystem::path skinFolder;  // Skins/
};

class AppProfilesDialog final : public skin::SkinnedDialog {
  Q_OBJECT

 public:
  explicit AppProfilesDialog(AppProfilesDialogContext context);

  // Shows the dialog with these rules (application-modal; returns at once). desktop: the
  // desktop's focus source, for the sentence under the list.
  void Open(const session::AppRules& rules, platform::focus::FocusDesktop desktop);
  bool Initialise() override;

  // The rules as edited so far.
  const session::AppRules& Edited() const { return rules_; }

  // Parts, for tests.
  skin::PictureButton* Button(std::string_view skinKey) const;
  QTableWidget& List() const { return *list_; }
  QComboBox& IdInput() const { return *idInput_; }
  QLineEdit& TitleInput() const { return *titleInput_; }
  QComboBox& ProfileChoice() const { return *profileChoice_; }
  QComboBox& FallbackChoice() const { return *fallbackChoice_; }
  QLabel& DesktopNote() const { return *desktopNote_; }

 private:
  void CreateControls();
  void Relabel();
  void Fill();
  // The buttons' commands.
  void AddRule();
  void MoveUp();
  void MoveDown();
  void RemoveSelected();
  void ApplyRules();
  void MoveSelected(int step);
  void OnSelectionChanged();
  void OnProfileChosen(int index);
  int SelectedRow() const;
  void Select(int row);

  AppProfilesDialogContext context_;
  session::AppRules rules_;
  platform::focus::FocusDesktop desktop_ = platform::focus::FocusDesktop::None;
  std::map<std::string_view, skin::PictureButton*> buttons_;
  QTableWidget* list_ = nullptr;
  QComboBox* idInput_ = nullptr;
  QLineEdit* titleInput_ = nullptr;
  QComboBox* profileChoice_ = nullptr;
  QLabel* fallbackPrompt_ = nullptr;
  QComboBox* fallbackChoice_ = nullptr;
  QLabel* desktopNote_ = nullptr;
  bool filling_ = false;
};

}  // namespace vardex::ui
