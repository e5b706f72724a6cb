// The lighting panel without its widgets: the effect list, every control's handler with its
// exact writes to the keyboard, the lighting switch, the user colour schemes of effect 20 with
// per-key painting and marks, and the lighting default. The windows draw the controls from its
// state and forward the user's actions; sequences reach it as their UserSchemePort.
//
// Every change is written to the keyboard at once, each in its own BeginConfig/EndConfig
// bracket, into the record of the link's current profile index. Device write failures are not
// reported (the panel keeps the new values; the record copy keeps what the keyboard holds).
// User-interface thread only.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/active_profile.h"
#include "device/device_link.h"
#include "device/result_codes.h"
#include "devicemodel/key_colour_image.h"
#include "devicemodel/lighting_io.h"
#include "devicemodel/rgb.h"
#include "persistence/app_settings.h"
#include "persistence/user_colours.h"
#include "session/lighting_effects.h"
#include "session/sequence_ports.h"
#include "session/user_colour_check.h"

namespace vardex::session {

inline constexpr int kSliderMax = 5;  // both sliders run 0..5

// What went wrong with a user colour file; the window words it for the user.
enum class SchemeProblem {
  kFileDamaged,   // entries that do not read as they are stored; defaults show instead
  kFileNotSaved,  // a change could not be written to the file (it keeps its old content)
  kNameTooLong,   // a typed scheme name longer than the file keeps; the old name stays
};

// What the window does besides drawing the state again.
class LightingPanelObserver {
 public:
  virtual ~LightingPanelObserver() = default;
  // An effect was selected (by the user or the lighting default): the preview starts again.
  virtual void EffectSelected() = 0;
  // The lighting switch turned on or off (by the panel or a sequence).
  virtual void SwitchChanged(bool on) = 0;
  // The scheme list, the scheme's colours or tools, or the key colours changed.
  virtual void SchemesChanged() = 0;
  // Panel values changed without a user action on the control (the lighting default).
  virtual void ValuesChanged() = 0;
  virtual void Problem(SchemeProblem problem, const std::filesystem::path& file) = 0;
};

// The tool of effect 20: which colour a click on a key paints with.
inline constexpr int kToolSecondColour = 0;  // paints "color" and unmarks the key
inline constexpr int kToolBaseColour = 1;    // paints "jcolor" and marks the key

class LightingPanelModel final : public UserSchemePort {
 public:
  // Runs the profile switch for the keyboard's active profile; true when it went through.
  using ProfileSwitch = std::function<bool(int profile)>;
  // Runs one keyboard transfer of the panel and hands its result to `done` on this thread. By
  // default the transfer runs at once; the tray utility's session queues it on its device worker,
  // behind the jobs before it. A transfer owns copies of everything it writes.
  using Transfer = std::function<device::DeviceResult(device::DeviceLink& link)>;
  using TransferRunner =
      std::function<void(Transfer transfer, std::function<void(device::DeviceResult)> done)>;

  // The lighting switch is read from the settings once, here; afterwards it is kept in memory
  // and written on every change.
  LightingPanelModel(device::DeviceLink& link, device::ActiveProfile& activeProfile,
                     devicemodel::LightingCopies& lighting,
                     const persistence::AppSettings& settings);

  void SetObserver(LightingPanelObserver* observer) { observer_ = observer; }
  void SetProfileSwitch(ProfileSwitch profileSwitch) { profileSwitch_ = std::move(profileSwitch); }
  void SetTransferRunner(TransferRunner runner) { runner_ = std::move(runner); }

  const devicemodel::LightingPanelState& Panel() const { return lighting_.panel; }
  int Effect() const { return lighting_.panel.effect; }

  // The effect list: the non-zero effect slots of the device block copy, in order.
  std::vector<uint8_t> EffectList() const;
  // List position of the panel's effect, or nullopt when the list does not hold it.
  std::optional<int> EffectPosition() const;
  bool UserSchemeOffered() const;

  // The groups shown besides the list and brightness; none while the switch is off.
  EffectControls Controls() const;
  DirectionPictures DirectionSet() const { return DirectionPicturesOf(lighting_.panel.effect); }

  // Selecting the effect at a list position (the list's order). A position outside the list
  // does nothing; an effect the panel does not handle (19, above 20) is shown but nothing is
  // written.
  void SelectEffectAt(int position);

  // Slider positions 0..5 (clamped). Brightness = position, speed = 5 - position; written only
  // when the value changes.
  void MoveBrightnessSlider(int position);
  void MoveSpeedSlider(int position);
  int BrightnessPosition() const;
  int SpeedPosition() const;

  // devicemodel::kDirectionLeft (255) or kDirectionRight (0).
  void ChooseDirection(uint8_t direction);

  // The single-colour group: the colour turns the multi-colour switch off; the switch toggles.
  void ChooseSingleColour(devicemodel::Rgb colour);
  void ToggleMultiColour();
  // The colour group of effects 6 and 16: the same, and both multi-colour switches go together.
  void ChooseGroupColour(devicemodel::Rgb colour);
  void ToggleGroupMultiColour();

  // Option 0..3 of effect 17 (others are ignored).
  void ChooseOption(int option);

  // The lighting switch. Turning on first runs the profile switch for the keyboard's active
  // profile; when that fails (or the profile is unknown) nothing changes and false is returned.
  bool TurnLightingSwitchOn();

  // The user colour schemes of the current profile (filled only when effect 20 is offered).
  const std::array<std::u16string, persistence::kSchemeCount>& SchemeNames() const {
    return names_;
  }
  int SelectedScheme() const { return present_; }
  const persistence::SchemeTools& Tools() const { return tools_; }
  int SchemeProfile() const { return schemeProfile_; }
  // Makes scheme n (0..9) the present one, loads and writes its colours.
  void ChooseScheme(int scheme);
  // Stores a typed name as scheme n's name. A name longer than kMaxSchemeNameLength is refused
  // (kNameTooLong), as is one the file does not take (kFileNotSaved); the old name stays then.
  bool RenameScheme(int scheme, std::u16string_view name);
  void ChooseTool(int tool);
  void ChooseSecondColour(devicemodel::Rgb colour);
  // A different base colour recolours every marked key of the current profile (image, scheme
  // file) and writes the whole profile's colours.
  void ChooseBaseColour(devicemodel::Rgb colour);
  // A click on a key (by its colour index: the view's keys and Fn) while effect 20 is selected:
  // paints it with the tool's colour, sets or clears its mark, writes its 3 bytes and saves it.
  // False (nothing done) for another effect or a light the scheme file does not hold.
  bool PaintKey(int colourIndex);
  bool Marked(int profile, int colourIndex) const;
  // A key is marked in the current profile when its colour equals the base colour.
  void RecomputeMarks();
  // The colour a click paints with (the tool's colour).
  devicemodel::Rgb ToolColour() const;

  // session::UserSchemePort
  void FillSchemeList(int profile) override;
  const devicemodel::KeyColourImage& Colours() const override { return colours_; }
  bool LightingSwitchOn() const override { return switchOn_; }
  void TurnLightingSwitchOff() override;
  // Effect 1 selected, default panel values, the factory scheme file when effect 20 is offered,
  // then the default record written.
  void RestoreDefaultLighting(device::DeviceLink& link) override;

 private:
  void Run(Transfer transfer, std::function<void(device::DeviceResult)> done = {});
  // The whole colour image of the current profile, and one key of it, to the keyboard.
  void SendColours();
  void SendKeyColour(int colourIndex);
  int CurrentProfile() const;
  persistence::UserColourFile SchemeFile() const;
  void SelectEffect(uint8_t effect);
  // Writes the fields and, when that worked, copies them into the current record copy.
  void WriteFields(std::span<const devicemodel::LightingFieldWrite> fields);
  void WriteByte(size_t offset, uint8_t value);
  void WriteColourWithSwitchOff();
  // Names, present scheme (the file's unless given), tools, key colours and marks of profile;
  // a damaged file is reported once.
  void LoadScheme(int profile, std::optional<int> scheme);
  bool SaveTools();
  void Report(SchemeProblem problem);
  // A failed save is reported once, until a save works again (typing into an unwritable file
  // must not raise a message per key).
  void Saved(bool ok);
  void Notify(const std::function<void(LightingPanelObserver&)>& call);

  device::DeviceLink& link_;
  device::ActiveProfile& activeProfile_;
  devicemodel::LightingCopies& lighting_;
  const persistence::AppSettings& settings_;
  LightingPanelObserver* observer_ = nullptr;
  ProfileSwitch profileSwitch_;
  TransferRunner runner_;
  bool switchOn_ = false;

  std::array<std::u16string, persistence::kSchemeCount> names_;
  int present_ = 0;
  int schemeProfile_ = 0;
  persistence::SchemeTools tools_;
  devicemodel::KeyColourImage colours_;
  std::array<std::bitset<devicemodel::kMaxColourIndex + 1>, device::kMaxProfiles> marks_{};
  bool saveFailing_ = false;
  // Files already reported as damaged (told once per run).
  std::vector<std::filesystem::path> reportedDamage_;
};

}  // namespace vardex::session
