// The file-side steps of the device sequences (sequence_controller.h): the profile cache and the
// user colour schemes with the lighting switch, over the settings store.
#pragma once

#include <array>
#include <string>

#include "devicemodel/key_colour_image.h"
#include "persistence/app_settings.h"
#include "session/profile_manager.h"
#include "session/sequence_ports.h"

namespace vardex::session {

class ProfileCacheSteps final : public ProfileFilePort {
 public:
  explicit ProfileCacheSteps(ProfileManagerContext& context) : context_(context) {}
  void RefreshFromKeyboard() override;
  bool SaveCurrentProfile() override;

 private:
  ProfileManagerContext& context_;
};

// The scheme list of one profile as read from its user colour file, the selected scheme's key
// colours, and the stored lighting switch.
class UserColourSchemes : public UserSchemePort {
 public:
  explicit UserColourSchemes(const persistence::AppSettings& settings) : settings_(settings) {}

  // Names of schemes 0..9, the present scheme, and its colours of the view's keys and Fn.
  void FillSchemeList(int profile) override;
  const devicemodel::KeyColourImage& Colours() const override { return colours_; }
  bool LightingSwitchOn() const override { return settings_.ReadLightingSwitch(); }
  void TurnLightingSwitchOff() override { settings_.WriteLightingSwitch(false); }

  const std::array<std::u16string, 10>& SchemeNames() const { return names_; }
  int PresentScheme() const { return present_; }

 private:
  const persistence::AppSettings& settings_;
  std::array<std::u16string, 10> names_;
  int present_ = 0;
  devicemodel::KeyColourImage colours_;
};

}  // namespace vardex::session
