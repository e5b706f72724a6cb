#include "devicemodel/preview/lighting_preview.h"

#include "devicemodel/preview/preview_curves.h"

namespace vardex::devicemodel::preview {

namespace {

// Where the ripples of effects 13 and 16 start: below the keyboard, and in its top row.
constexpr int kRisingSeedColumns[2] = {9, 13};
constexpr int kFallingSeedColumns[2] = {1, 5};

// Clears a re-entrancy flag when the animation it guards ends.
class RunningFlag {
 public:
  explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningFlag() { flag_ = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

LightingPreview::LightingPreview(uint32_t randomSeed) : random_(randomSeed != 0 ? randomSeed : 1) {}

void LightingPreview::Tick(bool lightingOn, const LightingPanelState& lighting,
                           std::span<const uint8_t> schemeColours) {
  BeginTick();
  if (!lightingOn) return;
  if (!restarted_) {
    RestartAll();
    restarted_ = true;
  }
  const Look look{lighting.multiColour, lighting.colourShown, IsForward(lighting.direction)};
  RunEffect(lighting.effect, look, schemeColours);
}

void LightingPreview::Clear() {
  BeginTick();
  colours_.fill(Rgb{});
  for (int button = 0; button < kButtonCount; ++button) {
    changed_[static_cast<size_t>(button)] = static_cast<uint8_t>(button);
  }
  changedCount_ = kButtonCount;
}

void LightingPreview::BeginTick() {
  for (size_t i = 0; i < changedCount_; ++i) changedMark_[changed_[i]] = false;
  changedCount_ = 0;
}

void LightingPreview::RestartAll() {
  phases_.fill(0);
  intensity_.fill(0);
  hue_.fill(0);
  // The per-key hues of effect 11 are seeded at its first tick in the run, not at each
  // selection: they go on from where they were.
  for (int i = 0; i < 2; ++i) {
    risingRipples_[static_cast<size_t>(i)].Seed(kRisingSeedColumns[i],
                                                RippleFront::kBelowKeyboardRow);
    fallingRipples_[static_cast<size_t>(i)].Seed(kFallingSeedColumns[i], 0);
  }
  fallingLines_.fill(0);
  lastLineColumn_ = 0;
  demoRipple_.Reset();
  demo_ = DemoState{};
  // Right Win is in no animation's key list: it keeps its last colour. The G keys start dark.
  Show(kGKeysButton, Rgb{});
}

void LightingPreview::RunEffect(uint8_t effect, const Look& look,
                                std::span<const uint8_t> schemeColours) {
  if (effect >= kEffectCount) {
    RunDark();
    return;
  }
  bool& running = running_[effect];
  if (running) return;
  const RunningFlag flag(running);
  RunAnimation(effect, look, schemeColours);
}

void LightingPreview::RunAnimation(uint8_t effect, const Look& look,
                                   std::span<const uint8_t> schemeColours) {
  switch (effect) {
    case 1: RunColumnWave(look); break;
    case 2: RunColumnBeat(look); break;
    case 3: RunKeyListWave(look); break;
    case 4: RunOneHue(look); break;
    case 5: RunBreath(look); break;
    case 6: RunStill(look); break;
    case 10: RunTwinkle(look); break;
    case 11: RunKeyRainbow(); break;
    case 12: RunColumnHues(effect, look, 3, 32); break;
    case 13: RunRipple(look, risingRipples_, DecayRule::kFast); break;
    case 14: RunDemo(look); break;
    case 15: RunFallingLines(look); break;
    case 16: RunRipple(look, fallingRipples_, DecayRule::kSlow); break;
    case 18: RunSquareRainbow(look); break;
    case kUserSchemeEffect: RunUserScheme(schemeColours); break;
    default: RunDark(); break;  // 7, 8, 9, 17, 19 and 0 have no picture of their own
  }
}

void LightingPreview::Show(int button, Rgb colour) {
  auto& shown = colours_[static_cast<size_t>(button)];
  if (shown == colour) return;
  shown = colour;
  auto& mark = changedMark_[static_cast<size_t>(button)];
  if (mark) return;
  mark = true;
  changed_[changedCount_++] = static_cast<uint8_t>(button);
}

Rgb LightingPreview::HueColour(int hue) const {
  return LongHueWheel()[static_cast<size_t>(hue) % kLongHueCount];
}

void LightingPreview::Light(uint8_t key, const Look& look) {
  intensity_[key] = 255;
  if (look.multiColour) hue_[key] = RandomHue();
}

void LightingPreview::LightFront(const RippleFront& front, const Look& look) {
  const auto& grid = KeyColumnGrid();
  for (int c = 0; c < kGridColumns; ++c) {
    for (int r = 0; r < kGridRows; ++r) {
      const uint8_t key = grid[static_cast<size_t>(c)][static_cast<size_t>(r)];
      if (key != kNoKey && front.Covers(c, r)) Light(key, look);
    }
  }
}

void LightingPreview::DecayAll(DecayRule rule) {
  for (uint8_t key : KeyList()) intensity_[key] = Decay(intensity_[key], rule);
}

void LightingPreview::ShowIntensities(const Look& look) {
  for (uint8_t key : KeyList()) {
    const Rgb base = look.multiColour ? HueColour(hue_[key]) : look.single;
    Show(key, ScaleColour(base, intensity_[key]));
  }
}

// xorshift32: cheap, and the same sequence for the same seed, which tests rely on.
uint8_t LightingPreview::RandomHue() {
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  return static_cast<uint8_t>(random_ % 255);
}

}  // namespace vardex::devicemodel::preview
