// The preview engine tick by tick: what each effect shows, the restart on selection, the lighting
// switch, and which buttons a tick reports changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "devicemodel/key_colour_image.h"
#include "devicemodel/preview/lighting_preview.h"
#include "devicemodel/preview/preview_curves.h"

namespace vardex::devicemodel::preview {
namespace {

constexpr Rgb kBlack{};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{200, 0, 0};

class PreviewTest : public ::testing::Test {
 protected:
  void Select(int effect, bool multiColour, uint8_t direction, Rgb single = kRed) {
    panel_.effect = static_cast<uint8_t>(effect);
    panel_.multiColour = multiColour;
    panel_.direction = direction;
    panel_.colourShown = single;
    preview_.RequestRestart();
  }
  void Tick(int ticks = 1, bool lightingOn = true) {
    for (int i = 0; i < ticks; ++i) preview_.Tick(lightingOn, panel_, scheme_);
  }
  Rgb At(int button) const { return preview_.Colours()[static_cast<size_t>(button)]; }
  Rgb AtCell(int column, int row) const {
    return At(KeyColumnGrid()[static_cast<size_t>(column)][static_cast<size_t>(row)]);
  }
  std::set<int> LitKeys() const {
    std::set<int> lit;
    for (uint8_t key : KeyList()) {
      if (At(key) != kBlack) lit.insert(key);
    }
    return lit;
  }

  LightingPanelState panel_;
  std::array<uint8_t, kKeyColourProfileSize> scheme_{};
  LightingPreview preview_;
};

Rgb Hue(int hue) { return HueWheel()[static_cast<size_t>(hue)]; }

// The first ticks of the effects drawn from a phase, in both directions.
struct PhaseCase {
  const char* name;
  int effect;
  bool multiColour;
  uint8_t direction;
  int ticks;
  uint8_t key;
  Rgb expected;
};

TEST_F(PreviewTest, PhaseEffectsFromTheirZeroState) {
  const uint8_t esc = 37;        // grid column 0, key list entry 0
  const uint8_t one = 26;        // grid column 1
  const uint8_t numMinus = 102;  // grid column 22, square row 11
  const auto& a = PulseCurveA();
  const auto& b = PulseCurveB();
  const PhaseCase cases[] = {
      {"wave multi 255, column 0", 1, true, 255, 1, esc, Hue(9)},
      {"wave multi 255, column 1", 1, true, 255, 1, one, Hue(18)},
      {"wave multi 0, column 0", 1, true, 0, 1, esc, Hue(183)},
      {"wave multi 0, column 1 wraps", 1, true, 0, 1, one, Hue(0)},
      {"wave single 255, column 1", 1, false, 255, 1, one, ScaleColour(kRed, a[14])},
      {"wave single 0, column 0", 1, false, 0, 1, esc, ScaleColour(kRed, a[89])},
      {"beat multi 255, column 1", 2, true, 255, 2, one, Hue(13)},
      {"beat single 255, column 1", 2, false, 255, 1, one, ScaleColour(kRed, b[9])},
      {"beat single 0 still runs forward", 2, false, 0, 1, esc, ScaleColour(kRed, b[4])},
      {"beat single 0, column 1 lags", 2, false, 0, 1, one, ScaleColour(kRed, b[127])},
      {"key list multi 0", 3, true, 0, 1, esc, Hue(188)},
      {"key list single 255", 3, false, 255, 1, esc, ScaleColour(kRed, a[4])},
      {"one hue 0 from phase 0", 4, true, 0, 1, esc, Hue(190)},
      {"one hue 255, multi-colour off", 4, false, 255, 3, numMinus, Hue(6)},
      {"breath multi, column 22", 5, true, 0, 1, numMinus, ScaleColour(Hue(154), 4)},
      {"breath single", 5, false, 255, 8, esc, ScaleColour(kRed, 22)},
      {"still multi, square row 0", 6, true, 255, 1, esc, Hue(131)},
      {"still multi, square row 11", 6, true, 255, 1, numMinus, Hue(10)},
      {"still single", 6, false, 255, 1, numMinus, kRed},
      {"column rainbow 255, column 1", 12, false, 255, 1, one, Hue(35)},
      {"column rainbow 0, column 22", 12, false, 0, 1, numMinus, Hue((189 + 32 * 22) % 192)},
      {"square rainbow 0, row 0", 18, false, 0, 1, esc, Hue((190 + 21) % 192)},
      {"square rainbow 255, row 11", 18, false, 255, 1, numMinus, Hue((2 + 21 * 12) % 192)},
  };
  for (const auto& c : cases) {
    Select(c.effect, c.multiColour, c.direction);
    Tick(c.ticks);
    EXPECT_EQ(At(c.key), c.expected) << c.name;
  }
}

TEST_F(PreviewTest, SelectingAnEffectRestartsItFromZero) {
  Select(4, true, 255);
  Tick(5);
  EXPECT_EQ(At(37), Hue(10));
  // Without a selection the animation carries on, also across another effect in between.
  panel_.effect = 1;
  Tick();
  panel_.effect = 4;
  Tick();
  EXPECT_EQ(At(37), Hue(12));
  Select(4, true, 255);
  Tick();
  EXPECT_EQ(At(37), Hue(2));

  // Per-key state goes too: after a restart only the twinkle's first three keys are lit.
  Select(10, false, 255, kWhite);
  Tick(20);
  EXPECT_GT(LitKeys().size(), 30U);
  Select(10, false, 255, kWhite);
  Tick();
  const auto& order = TwinkleOrder();
  EXPECT_EQ(LitKeys(), (std::set<int>{order[0], order[1], order[2]}));
}

TEST_F(PreviewTest, WithTheSwitchOffNothingChanges) {
  Select(1, true, 255);
  Tick(3);
  const auto before = std::vector<Rgb>(preview_.Colours().begin(), preview_.Colours().end());
  Tick(5, false);
  EXPECT_TRUE(preview_.ChangedButtons().empty());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), preview_.Colours().begin()));
  // ... and the animation resumes where it stood.
  Tick();
  EXPECT_EQ(At(37), Hue(36));
}

TEST_F(PreviewTest, ReportsEachChangedButtonOnceAndOnlyThose) {
  Select(6, true, 255);
  Tick();
  const auto changed = preview_.ChangedButtons();
  EXPECT_EQ(std::set<int>(changed.begin(), changed.end()).size(), changed.size());
  EXPECT_EQ(changed.size(), static_cast<size_t>(kPreviewKeyCount));
  Tick();  // a still picture
  EXPECT_TRUE(preview_.ChangedButtons().empty());

  Select(4, true, 255);  // every key one hue: all change each tick, Right Win and G keys never
  Tick(2);
  const std::set<int> moved(preview_.ChangedButtons().begin(), preview_.ChangedButtons().end());
  EXPECT_EQ(moved.size(), static_cast<size_t>(kPreviewKeyCount));
  EXPECT_FALSE(moved.contains(kRightWinPosition));
  EXPECT_FALSE(moved.contains(kGKeysButton));

  preview_.Clear();
  EXPECT_EQ(preview_.ChangedButtons().size(), static_cast<size_t>(kButtonCount));
  EXPECT_TRUE(std::all_of(preview_.Colours().begin(), preview_.Colours().end(),
                          [](Rgb c) { return c == kBlack; }));
}

TEST_F(PreviewTest, EffectsWithoutAPictureAndNumbersOutOfRangeShowDarkKeys) {
  for (int effect : {7, 8, 9, 17, 19, 0, 21, 255}) {
    Select(6, false, 255, kWhite);
    Tick();
    Select(effect, true, 255);
    Tick(2);
    EXPECT_TRUE(LitKeys().empty()) << "effect " << effect;
  }
}

TEST_F(PreviewTest, UserSchemeShowsTheImageOnEveryButton) {
  KeyColourImage image;
  image.SetColour(0, 0, {255, 0, 0});               // Esc
  image.SetColour(0, 116, {0, 255, 0});             // Right Win
  image.SetColour(0, kFnColourIndex, {0, 0, 255});  // Fn
  image.SetColour(0, kGKeyColourIndex, {9, 9, 9});  // every G key
  std::copy(image.ProfileBytes(0).begin(), image.ProfileBytes(0).end(), scheme_.begin());
  Select(kUserSchemeEffect, false, 255);
  Tick();
  EXPECT_EQ(At(37), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(kRightWinPosition), (Rgb{0, 255, 0}));
  EXPECT_EQ(At(kFnButton), (Rgb{0, 0, 255}));
  EXPECT_EQ(At(kGKeysButton), (Rgb{9, 9, 9}));
  EXPECT_EQ(At(0), kBlack);

  // Painting a key shows at the next tick.
  scheme_[3 * 64] = 77;  // A is light 64
  Tick();
  EXPECT_EQ(At(0), (Rgb{77, 0, 0}));
  EXPECT_EQ(
      std::vector<uint8_t>(preview_.ChangedButtons().begin(), preview_.ChangedButtons().end()),
      std::vector<uint8_t>{0});

  // A short image leaves the lights beyond its end dark instead of reading past it.
  preview_.Tick(true, panel_, std::span<const uint8_t>(scheme_).first(3 * 100));
  EXPECT_EQ(At(37), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(kFnButton), kBlack);

  // Right Win and the G keys are not animated; a new selection keeps Right Win's last colour
  // and darkens the G keys.
  Tick();
  Select(4, true, 255);
  Tick(3);
  EXPECT_EQ(At(kRightWinPosition), (Rgb{0, 255, 0}));
  EXPECT_EQ(At(kGKeysButton), kBlack);
}

TEST_F(PreviewTest, TwinkleLightsThreeKeysPerTickAndLetsThemFade) {
  Select(10, false, 255, kWhite);
  Tick();
  const auto& order = TwinkleOrder();
  EXPECT_EQ(At(order[0]), (Rgb{235, 235, 235}));  // lit, then one decay step
  Tick();
  EXPECT_EQ(At(order[0]), (Rgb{215, 215, 215}));
  EXPECT_EQ(At(order[5]), (Rgb{235, 235, 235}));
  // A key fades out over 32 ticks, so after 35 ticks the keys of the first four are dark again.
  Tick(33);
  EXPECT_EQ(LitKeys().size(), 31U * 3U);
  EXPECT_EQ(At(order[11]), kBlack);
  EXPECT_EQ(At(order[12]), ScaleColour(kWhite, 1));
  Tick();  // the 36th tick starts the order again
  EXPECT_EQ(At(order[0]), (Rgb{235, 235, 235}));

  // Multi-colour: a lit key shows a hue of the wheel at that intensity.
  Select(10, true, 255);
  Tick();
  const Rgb shown = At(order[0]);
  EXPECT_TRUE(std::any_of(HueWheel().begin(), HueWheel().end(),
                          [&](Rgb hue) { return ScaleColour(hue, 235) == shown; }));
}

TEST_F(PreviewTest, KeyRainbowStartsSpreadAndCyclesEvery64Ticks) {
  Select(11, false, 255);
  Tick();
  const auto& keys = KeyList();
  EXPECT_EQ(At(keys[0]), Hue(36));  // 33 + 3
  EXPECT_EQ(At(keys[5]), Hue(9));   // 198 - 192 + 3
  EXPECT_EQ(At(keys[63]), Hue(3));  // 33 x 64 = 11 x 192: starts at 0
  const auto first = std::vector<Rgb>(preview_.Colours().begin(), preview_.Colours().end());
  Tick(64);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), preview_.Colours().begin()));

  // Seeded once in the run: selected again, the hues go on from where they were.
  Tick(10);
  Select(4, true, 255);
  Tick();
  Select(11, false, 255);
  Tick();
  EXPECT_EQ(At(keys[0]), Hue(36 + 3 * 11));
}

TEST_F(PreviewTest, RisingRippleStartsBelowTheBottomRowAndRepeats) {
  Select(13, false, 255, kWhite);
  Tick();
  EXPECT_TRUE(LitKeys().empty());  // the seeds lie below the keyboard
  Tick();
  // Columns 8..10 and 12..14 of the bottom row: right Alt, App, right Ctrl.
  EXPECT_EQ(LitKeys(), (std::set<int>{84, 78, 80}));
  Tick();
  EXPECT_EQ(At(84), ScaleColour(kWhite, 175));  // decay rule 2
  EXPECT_EQ(AtCell(9, 4), kWhite);              // one row up: ","
  EXPECT_EQ(AtCell(0, 5), kBlack);

  int fullAtLeftCtrl = 0;
  int fullAtRightAlt = 0;
  for (int i = 0; i < 60; ++i) {
    Tick();
    fullAtLeftCtrl += At(79) == kWhite;
    fullAtRightAlt += At(84) == kWhite;
  }
  EXPECT_GE(fullAtLeftCtrl, 3);  // the ripple reaches the far corner, again and again
  EXPECT_GE(fullAtRightAlt, 3);
}

TEST_F(PreviewTest, FallingRippleStartsInTheTopRow) {
  Select(16, false, 255, kWhite);
  Tick();
  EXPECT_EQ(LitKeys(), (std::set<int>{55}));  // F4 at column 5; column 1 of the top row is empty
  Tick();
  // Around both seeds: columns 0..2 and 4..6 of rows 0 and 1.
  EXPECT_EQ(AtCell(0, 0), kWhite);
  EXPECT_EQ(AtCell(2, 1), kWhite);
  EXPECT_EQ(AtCell(6, 1), kWhite);
  EXPECT_EQ(At(55), ScaleColour(kWhite, 235));  // decay rule 1
  EXPECT_EQ(AtCell(7, 0), kBlack);
}

TEST_F(PreviewTest, FallingLinesStartThreeColumnsPerTickAndMoveDown) {
  Select(15, false, 255, kWhite);
  Tick();
  // Columns 10, 13 and 16 of the top row: F8, F11, Scroll Lock.
  EXPECT_EQ(LitKeys(), (std::set<int>{59, 62, 76}));
  Tick();
  // Next 16 + 10, 13, 16 modulo 23: columns 3, 6 and 9; the first lines are one row down.
  EXPECT_EQ(AtCell(3, 0), kWhite);
  EXPECT_EQ(AtCell(9, 0), kWhite);
  EXPECT_EQ(AtCell(10, 1), kWhite);
  EXPECT_EQ(AtCell(16, 1), kWhite);
  EXPECT_EQ(At(59), ScaleColour(kWhite, 235));
  Tick(6);  // a line leaves the board after the bottom row
  EXPECT_NE(AtCell(10, 5), kWhite);
}

TEST_F(PreviewTest, DemoSweepsTheColumnsThenLightsThePairs) {
  Select(14, true, 255);
  Tick();
  // Sweep: the first demo column lights, hues rising by 11 from key to key.
  for (size_t r = 0; r < 6; ++r) {
    EXPECT_EQ(At(KeyDemoGrid()[0][r]), Hue(static_cast<int>(11 * r))) << r;
  }
  Tick(19);
  EXPECT_EQ(LitKeys().size(), static_cast<size_t>(kPreviewKeyCount));  // all 20 columns swept
  Tick();
  const KeyPair pair = DemoPairs()[0];
  EXPECT_EQ(At(pair.first), Hue(kPreviewKeyCount * 11 % 192));
  EXPECT_EQ(At(pair.second), Hue((kPreviewKeyCount + 1) * 11 % 192));
}

TEST_F(PreviewTest, DemoRippleRunsFromPToTheLeftCtrlKeyThenTheSweepStartsAgain) {
  Select(14, false, 255, kWhite);
  Tick(20 + 31);  // the sweep, then the pairs; the last pair holds P
  ASSERT_EQ(At(kKeyP), kWhite);
  // Waiting for L to go dark; then the ripple starts at P.
  int wait = 0;
  do {
    Tick();
  } while (++wait < 100 && At(kKeyP) != kWhite);
  ASSERT_LT(wait, 100);
  EXPECT_EQ(At(kKeyL), kBlack);
  EXPECT_GT(wait, 20);
  Tick(10);
  EXPECT_NE(At(kKeyLeftCtrl), kWhite);
  Tick();  // eleven cells from P
  EXPECT_EQ(At(kKeyLeftCtrl), kWhite);
  // Once the left Ctrl key is dark, the sweep starts over with the first column.
  wait = 0;
  while (++wait < 100 && At(kKeyLeftCtrl) != kBlack) Tick();
  ASSERT_LT(wait, 100);
  Tick();
  for (uint8_t key : KeyDemoGrid()[0]) EXPECT_EQ(At(key), kWhite) << int{key};
  EXPECT_NE(At(26), kWhite);  // "1", in the second column
  Tick();
  EXPECT_EQ(At(26), kWhite);
}

TEST_F(PreviewTest, SingleColourEffectsUseTheShownColour) {
  for (int effect : {10, 13, 14, 15, 16}) {
    Select(effect, false, 255, kRed);
    Tick(4);
    for (uint8_t key : KeyList()) {
      const Rgb c = At(key);
      ASSERT_TRUE(c.green == 0 && c.blue == 0) << "effect " << effect << " key " << int{key};
    }
    EXPECT_FALSE(LitKeys().empty()) << "effect " << effect;
  }
}

}  // namespace
}  // namespace vardex::devicemodel::preview
