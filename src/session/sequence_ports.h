// What the device sequences need of the rest of the program: the window-side steps (buttons,
// panels, questions; the profile switch's part is ProfileWindowPort), the profile files, the user
// colour schemes and the busy indicator. The tray utility implements them with its windows;
// vardexctl and tests without.
#pragma once

#include <string_view>

#include "device/device_link.h"
#include "devicemodel/key_colour_image.h"
#include "devicemodel/lighting_io.h"
#include "session/profile_manager.h"

namespace vardex::session {

// The main window: the profile switch's steps (changes-pending flag, editors, questions) and the
// sequences' own.
class SequenceWindow : public ProfileWindowPort {
 public:
  virtual void MarkProfileButton(int profile) = 0;
  // Refreshes the whole lighting panel from the lighting copies.
  virtual void RefreshLightingPanel() = 0;
  // Recomputes the per-key colour marks of the keyboard view.
  virtual void RecomputeKeyMarks() = 0;
  virtual void ShowMainWindow() = 0;
};

// The profile file steps (profile cache of the user data folder).
class ProfileFilePort {
 public:
  virtual ~ProfileFilePort() = default;
  // Rebuilds the cache from the keyboard and loads it into the host model, or installs the
  // default model when the keyboard's data cannot be had; refreshes the key view; disables Apply.
  virtual void RefreshFromKeyboard() = 0;
  // Saves the host model to the cache file. True when written.
  virtual bool SaveCurrentProfile() = 0;
};

// The user colour schemes of effect 20 and the lighting switch (user colour files).
class UserSchemePort {
 public:
  virtual ~UserSchemePort() = default;
  // Fills the scheme list of profile from its user colour file (names and the present scheme)
  // and loads the selected scheme's per-key colours into the colour image.
  virtual void FillSchemeList(int profile) = 0;
  virtual const devicemodel::KeyColourImage& Colours() const = 0;
  virtual bool LightingSwitchOn() const = 0;
  virtual void TurnLightingSwitchOff() = 0;
  // The lighting default of the defaults sequence. Without a lighting panel: the default record
  // written to the current profile's record in one bracket.
  virtual void RestoreDefaultLighting(device::DeviceLink& link) {
    devicemodel::WriteDefaultLighting(link);
  }
};

// The animated busy picture of Apply.
class BusyIndicator {
 public:
  virtual ~BusyIndicator() = default;
  virtual void RequestShow() = 0;
  // Hides the picture 100 ms after the request.
  virtual void RequestHide() = 0;
};

}  // namespace vardex::session
