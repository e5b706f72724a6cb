// The scripted demonstration (effect 14): a sweep over the demo grid, pairs of keys flashing in
// turn, then a ripple from P that runs until it reaches the left Ctrl key, and again from the top.
#include <cstddef>

#include "devicemodel/preview/lighting_preview.h"
#include "devicemodel/preview/preview_curves.h"

namespace vardex::devicemodel::preview {

namespace {

constexpr int kDemoHueStep = 11;
constexpr int kPairTicks = 31;

enum DemoStage { kSweep = 0, kPairs = 1, kRippleStart = 2, kRipple = 3, kFadeOut = 4 };

}  // namespace

void LightingPreview::RunDemo(const Look& look) {
  DecayAll(DecayRule::kMedium);
  RunDemoStage(look);
  ShowIntensities(look);
}

void LightingPreview::RunDemoStage(const Look& look) {
  switch (demo_.stage) {
    case kSweep:
      for (uint8_t key : KeyDemoGrid()[static_cast<size_t>(demo_.ticks)]) LightDemoKey(key, look);
      if (++demo_.ticks == kDemoColumns) demo_ = DemoState{kPairs, 0, demo_.hue};
      break;
    case kPairs:
      if (demo_.ticks < kPairTicks) {
        const KeyPair pair = DemoPairs()[static_cast<size_t>(demo_.ticks % kDemoPairCount)];
        LightDemoKey(pair.first, look);
        LightDemoKey(pair.second, look);
        ++demo_.ticks;
      } else if (intensity_[kKeyL] == 0) {
        demo_.stage = kRippleStart;
      }
      break;
    case kRippleStart: {
      const GridCell start = CellOfKey(kKeyP);
      demoRipple_.Seed(start.column, start.row);
      LightDemoKey(kKeyP, look);
      demo_.stage = kRipple;
      break;
    }
    case kRipple: {
      const bool onGrid = demoRipple_.Spread();
      for (uint8_t key : KeyList()) {
        const GridCell cell = CellOfKey(key);
        if (demoRipple_.Covers(cell.column, cell.row)) LightDemoKey(key, look);
      }
      const GridCell end = CellOfKey(kKeyLeftCtrl);
      if (!onGrid || demoRipple_.Covers(end.column, end.row)) demo_.stage = kFadeOut;
      break;
    }
    default:
      if (intensity_[kKeyLeftCtrl] == 0) demo_ = DemoState{kSweep, 0, demo_.hue};
      break;
  }
}

// Lights a key at full intensity; its hue is the demonstration's running hue, which rises by a
// fixed step from each key to the next.
void LightingPreview::LightDemoKey(uint8_t key, const Look& look) {
  if (key == kNoKey) return;
  intensity_[key] = 255;
  if (look.multiColour) {
    hue_[key] = demo_.hue;
    demo_.hue = static_cast<uint8_t>((demo_.hue + kDemoHueStep) % kHueCount);
  }
}

}  // namespace vardex::devicemodel::preview
