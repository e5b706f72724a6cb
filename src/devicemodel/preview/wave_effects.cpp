// The effects drawn from a phase alone: waves along the columns or the key list, one hue for the
// whole board, breathing, still pictures, the rainbows over the square grid, dark keys and the
// user colour scheme.
#include <cstddef>

#include "devicemodel/key_colour_image.h"
#include "devicemodel/preview/lighting_preview.h"
#include "devicemodel/preview/preview_curves.h"

namespace vardex::devicemodel::preview {

namespace {

constexpr int kWaveHueStep = 9;      // effect 1, per tick and per column
constexpr int kWavePulseStep = 7;    // effect 1 single colour, per tick and per column
constexpr int kBeatStep = 4;         // effect 2, per tick
constexpr int kBeatSpread = 5;       // effect 2, per column
constexpr int kKeyWaveStep = 4;      // effect 3, per tick
constexpr int kKeyWaveSpread = 5;    // effect 3, per key
constexpr int kOneHueStep = 2;       // effect 4
constexpr int kBreathStep = 2;       // effect 5
constexpr int kBreathHueSpread = 7;  // effect 5 multi-colour, per column
constexpr int kStillHueTop = 131;    // effect 6 multi-colour, square row 0 ...
constexpr int kStillHueSpread = 11;  // ... falling by this per row
constexpr int kSquareStep = 2;       // effect 18, per tick
constexpr int kSquareSpread = 21;    // effect 18, per row

int Wrap(int value, int cycle) {
  value %= cycle;
  return value < 0 ? value + cycle : value;
}

}  // namespace

template <typename ColourOfColumn>
void LightingPreview::ShowColumns(ColourOfColumn colourOfColumn) {
  const auto& grid = KeyColumnGrid();
  for (int c = 0; c < kGridColumns; ++c) {
    const Rgb colour = colourOfColumn(c);
    for (uint8_t key : grid[static_cast<size_t>(c)]) {
      if (key != kNoKey) Show(key, colour);
    }
  }
}

void LightingPreview::RunColumnHues(uint8_t effect, const Look& look, int hueStep, int hueSpread) {
  int& phase = phases_[effect];
  phase = StepPhase(phase, hueStep, kHueCount, look.forward);
  ShowColumns([&](int c) { return HueColour(Wrap(phase + hueSpread * c, kHueCount)); });
}

void LightingPreview::RunColumnWave(const Look& look) {
  if (look.multiColour) {
    RunColumnHues(1, look, kWaveHueStep, kWaveHueStep);
    return;
  }
  int& phase = phases_[1];
  phase = StepPhase(phase, kWavePulseStep, kPulseACount, look.forward);
  ShowColumns([&](int c) {
    const int at = Wrap(phase + kWavePulseStep * c, kPulseACount);
    return ScaleColour(look.single, PulseCurveA()[static_cast<size_t>(at)]);
  });
}

// Single colour: the phase always runs forward; the direction sets which way the columns lag.
void LightingPreview::RunColumnBeat(const Look& look) {
  if (look.multiColour) {
    RunColumnHues(2, look, kBeatStep, kBeatSpread);
    return;
  }
  int& phase = phases_[2];
  phase = StepPhase(phase, kBeatStep, kPulseBCount, true);
  const int spread = look.forward ? kBeatSpread : -kBeatSpread;
  ShowColumns([&](int c) {
    const int at = Wrap(phase + spread * c, kPulseBCount);
    return ScaleColour(look.single, PulseCurveB()[static_cast<size_t>(at)]);
  });
}

void LightingPreview::RunKeyListWave(const Look& look) {
  int& phase = phases_[3];
  const int cycle = look.multiColour ? kHueCount : kPulseACount;
  phase = StepPhase(phase, kKeyWaveStep, cycle, look.forward);
  const auto& keys = KeyList();
  for (size_t i = 0; i < keys.size(); ++i) {
    const int at = Wrap(phase + kKeyWaveSpread * static_cast<int>(i), cycle);
    Show(keys[i], look.multiColour
                      ? HueColour(at)
                      : ScaleColour(look.single, PulseCurveA()[static_cast<size_t>(at)]));
  }
}

void LightingPreview::RunOneHue(const Look& look) {
  int& phase = phases_[4];
  phase = StepPhase(phase, kOneHueStep, kHueCount, look.forward);
  const Rgb colour = HueColour(phase);
  for (uint8_t key : KeyList()) Show(key, colour);
}

void LightingPreview::RunBreath(const Look& look) {
  int& phase = phases_[5];
  phase = StepPhase(phase, kBreathStep, kBreathCount, true);
  const uint8_t intensity = BreathCurve()[static_cast<size_t>(phase)];
  ShowColumns([&](int c) {
    const Rgb base = look.multiColour ? HueColour(kBreathHueSpread * c) : look.single;
    return ScaleColour(base, intensity);
  });
}

void LightingPreview::RunStill(const Look& look) {
  const auto& square = KeySquareGrid();
  for (int r = 0; r < kSquareRows; ++r) {
    const Rgb colour =
        look.multiColour ? HueColour(kStillHueTop - kStillHueSpread * r) : look.single;
    for (uint8_t key : square[static_cast<size_t>(r)]) {
      if (key != kNoKey) Show(key, colour);
    }
  }
}

void LightingPreview::RunSquareRainbow(const Look& look) {
  int& phase = phases_[18];
  phase = StepPhase(phase, kSquareStep, kHueCount, look.forward);
  const auto& square = KeySquareGrid();
  for (int r = 0; r < kSquareRows; ++r) {
    const Rgb colour = HueColour(Wrap(phase + kSquareSpread * (r + 1), kHueCount));
    for (uint8_t key : square[static_cast<size_t>(r)]) {
      if (key != kNoKey) Show(key, colour);
    }
  }
}

void LightingPreview::RunDark() {
  for (uint8_t key : KeyList()) Show(key, Rgb{});
}

// Every key button shows its light of the image, Right Win and the G keys included.
void LightingPreview::RunUserScheme(std::span<const uint8_t> schemeColours) {
  const auto lightColour = [&](int colourIndex) {
    return ReadRgb(schemeColours, static_cast<size_t>(colourIndex) * 3).value_or(Rgb{});
  };
  for (int position = 0; position < kViewKeyCount; ++position) {
    Show(position, lightColour(ColourIndexOfViewPosition(position).value_or(0)));
  }
  Show(kFnButton, lightColour(kFnColourIndex));
  Show(kGKeysButton, lightColour(kGKeyColourIndex));
}

}  // namespace vardex::devicemodel::preview
