// The effects that light single keys and let them fade: twinkle, the per-key rainbow, the two
// ripples and the falling lines.
#include <cstddef>

#include "devicemodel/preview/lighting_preview.h"
#include "devicemodel/preview/preview_curves.h"

namespace vardex::devicemodel::preview {

namespace {

constexpr int kTwinklesPerTick = 3;
constexpr int kRainbowSpread = 33;  // effect 11: hue of key i starts at 33 (i + 1)
constexpr int kRainbowStep = 3;
// Effect 15: each tick starts lines this many columns after the last one started.
constexpr int kLineOffsets[3] = {10, 13, 16};
constexpr uint8_t kKeyRowMask = 0x3F;

}  // namespace

// The twinkle's phase is its position in the twinkle order.
void LightingPreview::RunTwinkle(const Look& look) {
  int& next = phases_[10];
  const auto& order = TwinkleOrder();
  for (int i = 0; i < kTwinklesPerTick; ++i) {
    next %= kPreviewKeyCount;
    const uint8_t key = order[static_cast<size_t>(next++)];
    intensity_[key] = 255;
    hue_[key] = RandomHue();
  }
  DecayAll(DecayRule::kSlow);
  ShowIntensities(look);
}

void LightingPreview::RunKeyRainbow() {
  const auto& keys = KeyList();
  if (!rainbowReady_) {
    for (size_t i = 0; i < keys.size(); ++i) {
      rainbowHue_[i] = static_cast<uint8_t>(kRainbowSpread * static_cast<int>(i + 1) % kHueCount);
    }
    rainbowReady_ = true;
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    uint8_t& hue = rainbowHue_[i];
    hue = static_cast<uint8_t>(hue + kRainbowStep >= kHueCount ? 0 : hue + kRainbowStep);
    Show(keys[i], HueColour(hue));
  }
}

// Each front lights the keys it is on, then moves on for the next tick; a front that has left the
// keyboard starts again from its seed, which the next tick lights (the seed of effect 16 is a key
// cell of the top row; the seed of effect 13 lies below the keyboard and lights nothing).
void LightingPreview::RunRipple(const Look& look, std::array<RippleFront, 2>& fronts,
                                DecayRule rule) {
  DecayAll(rule);
  for (auto& front : fronts) {
    LightFront(front, look);
    if (!front.Spread()) front.Rearm();
  }
  ShowIntensities(look);
}

// The line plane holds, per grid column, the rows the falling lines are on.
void LightingPreview::RunFallingLines(const Look& look) {
  DecayAll(DecayRule::kSlow);
  for (auto& rows : fallingLines_) rows = static_cast<uint8_t>((rows << 1) & kKeyRowMask);
  const int base = lastLineColumn_;
  for (int offset : kLineOffsets) {
    lastLineColumn_ = (base + offset) % kGridColumns;
    fallingLines_[static_cast<size_t>(lastLineColumn_)] |= 1U;
  }
  const auto& grid = KeyColumnGrid();
  for (int c = 0; c < kGridColumns; ++c) {
    for (int r = 0; r < kGridRows; ++r) {
      const uint8_t key = grid[static_cast<size_t>(c)][static_cast<size_t>(r)];
      if (key != kNoKey && ((fallingLines_[static_cast<size_t>(c)] >> r) & 1U)) Light(key, look);
    }
  }
  ShowIntensities(look);
}

}  // namespace vardex::devicemodel::preview
