// What the keyboard session tells the windows and asks of them. Called on the session's own
// thread only (the user-interface thread), never from a device thread or a job. The tray
// utility's main window implements it; tests implement it with recorders.
#pragma once

#include <string>
#include <string_view>

#include "hostmodel/key_button_text.h"
#include "session/profile_manager.h"

namespace vardex::session {

// The tray icon's picture.
enum class TrayPicture { Disconnected, Connected, Activity };

class SessionView {
 public:
  virtual ~SessionView() = default;

  // --- the window's presence
  // Shows the window in front (the Open action once the keyboard is known to be there).
  virtual void ShowWindow() = 0;
  virtual void HideWindow() = 0;
  // The keyboard left: every question and message that belongs to it closes (the dialogs,
  // which subscribe to the session, close right after).
  virtual void CloseKeyboardDialogs() = 0;
  virtual void SetTrayPicture(TrayPicture picture) = 0;
  // The keyboard is there but this user may not open it: text says so, with the udev rule and
  // the command that applies it. An empty text: the problem has gone.
  virtual void ShowPermissionProblem(const std::string& text) = 0;

  // --- questions and messages (language keys)
  virtual void ShowMessage(std::string_view languageKey) = 0;
  // A Yes/No question with No preselected; true for Yes. Modal.
  virtual bool AskYesNo(std::string_view languageKey) = 0;

  // --- state shown
  virtual void ShowBusy(bool busy) = 0;
  virtual void ShowApplyEnabled(bool enabled) = 0;
  virtual void MarkProfileButton(int profile) = 0;
  virtual void RefreshLightingPanel() = 0;
  virtual void RecomputeKeyMarks() = 0;
  // The key buttons from the session's host model and active profile.
  virtual void RefreshKeyView() = 0;
  // The profile button's label from a rebuilt profile menu.
  virtual void SetProfileMenu(const ProfileMenu& menu) = 0;
  // The key buttons leave their per-key colour (toggle) looks.
  virtual void SwitchKeyToggleLooksOff() = 0;
  virtual void ShowReportRate(int code) = 0;
  // The key buttons, for edits made on this thread (the defaults' reset of the visible keys).
  virtual hostmodel::KeyButtonPanel& KeyButtons() = 0;
};

}  // namespace vardex::session
