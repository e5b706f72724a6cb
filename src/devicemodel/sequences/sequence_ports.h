// What the device sequences need of the rest of the program: the window-side steps (buttons,
// panels, questions), the profile files, the user colour schemes and the busy indicator. The
// tray utility implements them with its windows; vardexctl and tests without.
#pragma once

#include <string_view>

#include "devicemodel/key_colour_image.h"

namespace vardex::devicemodel {

class SequenceWindow {
 public:
  virtual ~SequenceWindow() = default;
  // The changes-pending flag (the main window's Apply button).
  virtual bool applyEnabled() const = 0;
  virtual void setApplyEnabled(bool enabled) = 0;
  // A child dialog (key editor, macro editor, profile list) is open.
  virtual bool childDialogOpen() const = 0;
  // Yes/No question with No preselected; true for Yes.
  virtual bool askYesNo(std::string_view languageKey) = 0;
  virtual void showMessage(std::string_view languageKey) = 0;
  virtual void markProfileButton(int profile) = 0;
  // Refreshes the whole lighting panel from the lighting copies.
  virtual void refreshLightingPanel() = 0;
  // Recomputes the per-key colour marks of the keyboard view.
  virtual void recomputeKeyMarks() = 0;
  virtual void rebuildProfileMenu() = 0;
  virtual void showMainWindow() = 0;
};

// The profile file steps (profile cache of the user data folder).
class ProfileFilePort {
 public:
  virtual ~ProfileFilePort() = default;
  // Rebuilds the cache from the keyboard and loads it into the host model, or installs the
  // default model when the keyboard's data cannot be had; refreshes the key view; disables Apply.
  virtual void refreshFromKeyboard() = 0;
  // Saves the host model to the cache file. The caller holds configLock. True when written.
  virtual bool saveCurrentProfile() = 0;
  // Loads the cache file into the host model again, discarding unapplied changes.
  virtual void reloadCurrentProfile() = 0;
};

// The user colour schemes of effect 20 and the lighting switch (user colour files).
class UserSchemePort {
 public:
  virtual ~UserSchemePort() = default;
  // Fills the scheme list of profile from its user colour file (names and the present scheme)
  // and loads the selected scheme's per-key colours into the colour image.
  virtual void fillSchemeList(int profile) = 0;
  virtual const KeyColourImage& colours() const = 0;
  virtual bool lightingSwitchOn() const = 0;
  virtual void turnLightingSwitchOff() = 0;
};

// The animated busy picture of Apply.
class BusyIndicator {
 public:
  virtual ~BusyIndicator() = default;
  virtual void requestShow() = 0;
  // Hides the picture 100 ms after the request.
  virtual void requestHide() = 0;
};

}  // namespace vardex::devicemodel
