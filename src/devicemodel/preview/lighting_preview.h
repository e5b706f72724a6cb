// The lighting preview: an imitation, on the keyboard view's key buttons, of the lighting effect
// the lighting panel has chosen. Nothing here talks to the keyboard; it only computes colours.
//
// Driving it (user-interface thread only; the object is not thread-safe and never blocks):
//  - Keep one LightingPreview for as long as the keyboard view lives.
//  - Every 50 ms (the preview's tick) call Tick() with the state of the lighting switch, the
//    panel's lighting state and the current profile's 512 bytes of the per-key colour image
//    (used by the user colour effect 20 only). With the switch off a tick changes nothing.
//  - After Tick() (and after Clear()) tint the buttons named by ChangedButtons() with their entry
//    of Colours(), and repaint only those. Button index 0..104 is the key's position in the key
//    table, kFnButton the Fn key, kGKeysButton every G-key button (preview_layout.h).
//  - Call RequestRestart() whenever the user selects an effect: the next tick starts every
//    animation from its zero state.
//  - Call Clear() when the lighting switch is turned on or off: every button becomes dark and is
//    reported changed, so the view can repaint all of them.
// The spans returned stay valid as long as the object; their contents change with the next call.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "devicemodel/lighting_panel_state.h"
#include "devicemodel/preview/preview_arithmetic.h"
#include "devicemodel/preview/preview_layout.h"
#include "devicemodel/preview/ripple_front.h"
#include "devicemodel/rgb.h"

namespace vardex::devicemodel::preview {

// Effect numbers as the lighting record stores them; numbers outside 1..20 show dark keys.
inline constexpr int kEffectCount = 21;  // 0..20; 0 and 19 have no animation
inline constexpr uint8_t kUserSchemeEffect = 20;
inline constexpr uint32_t kDefaultRandomSeed = 0x2545F491;

// Whether an effect's picture moves from tick to tick. A still effect (6, the user colour effect
// 20, and those without a picture of their own) shows everything at its first tick and nothing
// new after it, until its inputs change.
constexpr bool EffectAnimates(uint8_t effect) {
  switch (effect) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 18: return true;
    default: return false;
  }
}

class LightingPreview {
 public:
  explicit LightingPreview(uint32_t randomSeed = kDefaultRandomSeed);

  // One step of the preview clock. schemeColours is one profile's per-key colour image (light k
  // at bytes 3k..3k+2); lights beyond its end show dark.
  void Tick(bool lightingOn, const LightingPanelState& lighting,
            std::span<const uint8_t> schemeColours);
  void RequestRestart() { restarted_ = false; }
  void Clear();

  std::span<const Rgb, kButtonCount> Colours() const { return colours_; }
  // Buttons whose colour the last Tick() or Clear() changed, each once.
  std::span<const uint8_t> ChangedButtons() const {
    return std::span<const uint8_t>(changed_).first(changedCount_);
  }

 private:
  // What an effect reads of the panel during one tick.
  struct Look {
    bool multiColour = false;
    Rgb single;
    bool forward = true;
  };
  // The scripted demonstration (effect 14).
  struct DemoState {
    int stage = 0;  // 0 sweep, 1 pairs and wait, 2 ripple start, 3 ripple, 4 wait
    int ticks = 0;
    uint8_t hue = 0;
  };

  void BeginTick();
  void RestartAll();
  void RunEffect(uint8_t effect, const Look& look, std::span<const uint8_t> schemeColours);
  void RunAnimation(uint8_t effect, const Look& look, std::span<const uint8_t> schemeColours);

  // Wave effects (wave_effects.cpp).
  void RunColumnHues(uint8_t effect, const Look& look, int hueStep, int hueSpread);
  void RunColumnWave(const Look& look);
  void RunColumnBeat(const Look& look);
  // Shows every key of grid column c in colourOfColumn(c); defined in wave_effects.cpp, its only
  // user.
  template <typename ColourOfColumn>
  void ShowColumns(ColourOfColumn colourOfColumn);
  void RunKeyListWave(const Look& look);
  void RunOneHue(const Look& look);
  void RunBreath(const Look& look);
  void RunStill(const Look& look);
  void RunSquareRainbow(const Look& look);
  void RunDark();
  void RunUserScheme(std::span<const uint8_t> schemeColours);
  // Effects of single keys lighting and fading (spark_effects.cpp, demo_effect.cpp).
  void RunTwinkle(const Look& look);
  void RunKeyRainbow();
  void RunRipple(const Look& look, std::array<RippleFront, 2>& fronts, DecayRule rule);
  void RunFallingLines(const Look& look);
  void RunDemo(const Look& look);
  void RunDemoStage(const Look& look);
  void LightDemoKey(uint8_t key, const Look& look);

  void Show(int button, Rgb colour);
  Rgb HueColour(int hue) const;
  void Light(uint8_t key, const Look& look);
  void LightFront(const RippleFront& front, const Look& look);
  void DecayAll(DecayRule rule);
  void ShowIntensities(const Look& look);
  uint8_t RandomHue();

  std::array<Rgb, kButtonCount> colours_{};
  std::array<uint8_t, kButtonCount> changed_{};
  size_t changedCount_ = 0;
  std::array<bool, kButtonCount> changedMark_{};

  bool restarted_ = false;  // clear: the next tick starts every animation afresh
  std::array<int, kEffectCount> phases_{};
  std::array<bool, kEffectCount> running_{};

  // Per-key state of the effects that light keys one by one, by button index.
  std::array<uint8_t, kButtonCount> intensity_{};
  std::array<uint8_t, kButtonCount> hue_{};
  // Effect 11's own hues by key list index, set up at its first tick after a restart.
  std::array<uint8_t, kPreviewKeyCount> rainbowHue_{};
  bool rainbowReady_ = false;

  std::array<RippleFront, 2> risingRipples_;                        // effect 13
  std::array<RippleFront, 2> fallingRipples_;                       // effect 16
  std::array<uint8_t, RippleFront::kPlaneColumns> fallingLines_{};  // effect 15
  int lastLineColumn_ = 0;
  RippleFront demoRipple_;
  DemoState demo_;

  uint32_t random_;
};

}  // namespace vardex::devicemodel::preview
