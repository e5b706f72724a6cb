// The profile manager: rebuilding the host model from the keyboard, switching the keyboard's
// active profile, and the profile menu. What these need of the windows (Apply button, editors,
// the profile list dialog, questions and messages, the keyboard view) is ProfileWindowPort, which
// the main window implements; tools implement it without windows.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "device/active_profile.h"
#include "device/device_link.h"
#include "hostmodel/host_model.h"
#include "keys/language_texts.h"
#include "persistence/settings_paths.h"

namespace vardex::session {

// Profile menu commands.
inline constexpr int kProfileMenuDefault = 9000;
inline constexpr int kProfileMenuFirstSlot = 9001;

struct ProfileMenuItem {
  int command = 0;  // 0 for the separator
  std::u16string text;
  bool checked = false;
};

struct ProfileMenu {
  std::vector<ProfileMenuItem> items;  // 9000, separator, 9001..9003
  int checkedPosition = 0;             // current profile + 2, or 0 when unknown
  std::u16string buttonText;           // the checked item's text
  std::u16string buttonTooltip;        // "PROFILE_TIP" + that text
};

class ProfileWindowPort {
 public:
  virtual ~ProfileWindowPort() = default;
  // The main window's changes-pending flag (its Apply button).
  virtual bool ApplyEnabled() const = 0;
  virtual void SetApplyEnabled(bool enabled) = 0;
  // Any editor dialog (key editor, macro editor) is open.
  virtual bool EditorOpen() const = 0;
  // The profile list dialog: open, has unapplied changes, tick a row and disable its Apply.
  virtual bool ProfileListOpen() const = 0;
  virtual bool ProfileListChanged() const = 0;
  virtual void ProfileListSelect(int slot) = 0;
  // A Yes/No question with No preselected; true for Yes.
  virtual bool AskYesNo(std::string_view languageKey) = 0;
  virtual void ShowMessage(std::string_view languageKey) = 0;
  // Sends the main window the Apply command and waits for it.
  virtual void RunApply() = 0;
  // RefreshKeyButtons from the host model's current profile.
  virtual void RefreshKeyView() = 0;
  // Installs a rebuilt profile menu and labels the profile button from it.
  virtual void SetProfileMenu(const ProfileMenu& menu) = 0;
};

struct ProfileManagerContext {
  hostmodel::HostModel& model;
  device::DeviceLink& link;
  device::ActiveProfile& activeProfile;
  const keys::LanguageTexts& texts;
  persistence::SettingsPaths paths;
  ProfileWindowPort& window;
  // True while SelectProfile asks "PROFILE_SELECT_PROMPT": the question runs a modal loop in
  // which the keyboard may announce a profile change of its own, and that switch must not ask
  // again.
  bool selectQuestionOpen = false;
};

// Rebuilds the cache file from the keyboard and loads it; when the current profile is unknown or
// the build or load fails, installs the default image instead. Then refreshes the key view and
// disables Apply. Returns whether the keyboard's data were loaded.
bool ReloadCurrentProfile(ProfileManagerContext& context);

// The one profile switch, for the profile buttons, the profile menu, the profile list and the
// keyboard's own announcements. A slot of 3 or more becomes 0. Refused (0, "PROFILE_SEELCT_PROMPT2"
// shown) while an editor is open. When the main window or the profile list dialog has unapplied
// changes, asks "PROFILE_SELECT_PROMPT" (unless that question is already open): Yes applies them
// first, No discards them (Apply disabled, the cache file loaded again). Then the slot becomes
// the keyboard's active profile (activeProfile.Get() is -1 when that write failed), the profile
// list follows it, the key view is refreshed and the profile menu rebuilt. 1 switched.
int SelectProfile(ProfileManagerContext& context, int slot);

// The profile menu for the current profile.
ProfileMenu BuildProfileMenu(const ProfileManagerContext& context);

}  // namespace vardex::session
