// The lighting preview on the keyboard view: which buttons take which colour, which of them are
// repainted, what a tinted key looks like, and that the preview stops while the window is off the
// screen.
#include "devicemodel/key_colour_image.h"
#include "devicemodel/preview/preview_layout.h"
#include "persistence/app_settings.h"
#include "persistence/store_ini_source.h"
#include "session/lighting_panel_model.h"
#include "tray_utility_harness.h"
#include "ui/main/control_ids.h"
#include "ui/main/key_table.h"
#include "ui/main/keyboard_surface.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/lighting_panel.h"
#include "ui/main/lighting_preview_driver.h"

#include <QPaintEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <set>
#include <vector>

namespace vardex::ui {
namespace {

namespace pv = devicemodel::preview;
using devicemodel::Rgb;

constexpr int kIdRightWin = 1087;
constexpr int kIdA = 1058;

QPixmap Solid(QColor colour) {
  QPixmap p(1400, 600);
  p.fill(colour);
  return p;
}

// Collects what the painted keyboard repaints.
class PaintCounter final : public QObject {
 public:
  QRegion painted;  // in the widget's coordinates
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

// Every button that the preview can colour: the 105 keys, Fn and the nine G keys.
std::vector<int> PreviewControls() {
  std::vector<int> ids;
  for (const ViewKey& key : kViewKeys) ids.push_back(key.controlId);
  ids.push_back(kIdFn);
  ids.insert(ids.end(), kGKeyControlIds.begin(), kGKeyControlIds.end());
  return ids;
}

class PreviewViewTest : public ::testing::Test {
 protected:
  PreviewViewTest()
      : settings_(persistence::SettingsPaths{home_.Path(), home_ / "data", home_ / "config"}) {
    window_.resize(1300, 500);
    KeyViewPictures pictures;
    // normal, hover, pressed, lit
    pictures.first = {Solid(QColor(128, 128, 128)), Solid(QColor(0, 128, 160)),
                      Solid(QColor(0, 0, 160)), Solid(QColor(200, 200, 0))};
    pictures.second = pictures.first;
    pictures.arrow = Solid(Qt::white);
    view_ = std::make_unique<KeyboardView>(window_, settings_, KeyViewActions{});
    view_->Place(*skin_, pictures);
    panel_.direction = 255;
    panel_.colourShown = {200, 40, 10};
    for (std::size_t i = 0; i < scheme_.size(); ++i) scheme_[i] = static_cast<uint8_t>(i * 7 + 1);
    driver_ = std::make_unique<LightingPreviewDriver>(
        *view_,
        PreviewSources{[this] { return switchOn_; },
                       [this]() -> const devicemodel::LightingPanelState& { return panel_; },
                       [this] { return std::span<const uint8_t>(scheme_); }});
  }

  QColor Tint(int id) { return view_->PartTint(id); }
  std::set<int> Tinted() {
    std::set<int> ids;
    for (int id : PreviewControls()) {
      if (Tint(id).isValid()) ids.insert(id);
    }
    return ids;
  }
  // The key as drawn now.
  QImage Grab(int id) {
    KeyboardSurface& surface = view_->Surface();
    return surface.grab(view_->PartRect(id).translated(-surface.pos())).toImage();
  }
  QColor CentrePixel(int id) {
    const QImage image = Grab(id);
    return image.pixelColor(image.rect().center());
  }
  // Shows the window and lets every pending paint happen.
  void ShowAndSettle() {
    window_.show();
    Settle();
  }
  static void Settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  }
  void WatchPaints() { view_->Surface().installEventFilter(&paints_); }
  // The preview's keys that were repainted since the last look.
  std::set<int> Painted() {
    std::set<int> ids;
    const QRegion painted = paints_.painted.translated(view_->Surface().pos());
    for (int id : PreviewControls()) {
      if (painted.intersects(view_->PartRect(id))) ids.insert(id);
    }
    paints_.painted = QRegion();
    return ids;
  }

  QApplication& app_ = testing::TestApp();
  testing::TempFolder home_;
  persistence::AppSettings settings_;
  std::unique_ptr<skin::IniSource> skin_ =
      persistence::OpenSkinIni(std::filesystem::path(VARDEX_GENERATED_SKIN_DIR) / "Main.ini");
  QWidget window_;
  std::unique_ptr<KeyboardView> view_;
  bool switchOn_ = true;
  devicemodel::LightingPanelState panel_;
  std::array<uint8_t, devicemodel::kKeyColourProfileSize> scheme_{};
  std::unique_ptr<LightingPreviewDriver> driver_;
  PaintCounter paints_;
};

// The view takes the colours of the changed buttons only, repaints exactly those, and a colour it
// already shows costs nothing.
TEST_F(PreviewViewTest, ChangedButtonsTakeTheirColourAndOnlyTheyRepaint) {
  ShowAndSettle();
  WatchPaints();
  std::array<Rgb, pv::kButtonCount> colours{};
  colours[0] = {255, 0, 0};   // A
  colours[40] = {0, 255, 0};  // space: not named as changed, stays as it is
  colours[pv::kFnButton] = {0, 0, 255};
  colours[pv::kGKeysButton] = {10, 20, 30};
  const std::vector<uint8_t> changed = {0, pv::kFnButton, pv::kGKeysButton};
  view_->ShowPreviewColours(colours, changed);
  Settle();

  std::set<int> expected = {kIdA, kIdFn};
  expected.insert(kGKeyControlIds.begin(), kGKeyControlIds.end());
  EXPECT_EQ(Tinted(), expected);
  // Each takes its own colour's hue (its brightness goes into the strength of the light).
  const auto hue = [&](int id) { return Tint(id).rgb() & 0xFFFFFF; };
  EXPECT_EQ(hue(kIdA), 0xFF0000u);
  EXPECT_EQ(hue(kIdFn), 0x0000FFu);
  for (int id : kGKeyControlIds) {
    EXPECT_EQ(hue(id), 0x55AAFFu) << id;
    EXPECT_EQ(Tint(id), Tint(kGKeyControlIds[0])) << id;
  }
  EXPECT_LT(Tint(kGKeyControlIds[0]).alpha(), Tint(kIdA).alpha());
  EXPECT_EQ(Painted(), expected);

  view_->ShowPreviewColours(colours, changed);  // the same colours again
  Settle();
  EXPECT_EQ(Painted(), std::set<int>{});

  colours[0] = {};  // dark: the key as it looks unlit
  view_->ShowPreviewColours(colours, std::vector<uint8_t>{0});
  Settle();
  EXPECT_FALSE(Tint(kIdA).isValid());
  EXPECT_EQ(Painted(), std::set<int>{kIdA});
}

// A preview colour lights the key it is given to: black changes no pixel, a bright colour pulls
// the cap towards it, a dim one less so, the gap around the cap stays unlit, and the looks stay
// apart under the same light.
TEST_F(PreviewViewTest, ALightPullsTheCapTowardsItsColourAndDarkLeavesTheKeyAlone) {
  const auto light = [&](Rgb colour) {
    std::array<Rgb, pv::kButtonCount> colours{};
    colours[0] = colour;
    view_->ShowPreviewColours(colours, std::vector<uint8_t>{0});
    return CentrePixel(kIdA);
  };
  const QColor unlit = CentrePixel(kIdA);
  ASSERT_EQ(unlit, QColor(128, 128, 128));
  EXPECT_EQ(light({0, 0, 0}), unlit);
  EXPECT_FALSE(Tint(kIdA).isValid());

  const QColor dim = light({40, 0, 0});
  const QColor red = light({255, 0, 0});
  EXPECT_GT(red.red(), dim.red());
  EXPECT_GT(dim.red(), unlit.red());
  EXPECT_LT(red.green(), dim.green());
  EXPECT_LT(dim.green(), unlit.green());
  EXPECT_EQ(red.green(), red.blue());
  EXPECT_GT(red.green(), 0) << "the key's own look shows through";
  EXPECT_EQ(light({128, 0, 0}), light({128, 0, 0}));
  const QImage corner = Grab(kIdA);
  EXPECT_EQ(corner.pixelColor(0, 0), unlit) << "the gap around the cap is left unlit";

  view_->Surface().SetSelected(kIdA, true);  // lit
  const QColor litRed = CentrePixel(kIdA);
  EXPECT_NE(litRed, red);
  view_->ShowEditing(kIdA, true);  // the key editor's look: the hover picture
  EXPECT_NE(CentrePixel(kIdA), litRed);
  EXPECT_NE(CentrePixel(kIdA), red);
}

// Through the real preview: the column wave colours every key but Right Win and the G keys, the
// user scheme reaches the G keys, the switch off changes nothing and clearing darkens all.
TEST_F(PreviewViewTest, ThePreviewColoursTheKeySetAndNothingWhileTheSwitchIsOff) {
  ShowAndSettle();
  panel_.effect = 1;
  panel_.multiColour = true;
  driver_->RequestRestart();
  driver_->Step();
  std::set<int> wave;
  for (const ViewKey& key : kViewKeys) {
    if (key.controlId != kIdRightWin) wave.insert(key.controlId);
  }
  wave.insert(kIdFn);
  EXPECT_EQ(Tinted(), wave);

  const QColor aBefore = Tint(kIdA);
  Settle();
  WatchPaints();
  switchOn_ = false;
  for (int i = 0; i < 3; ++i) driver_->Step();
  Settle();
  EXPECT_EQ(Tint(kIdA), aBefore);
  EXPECT_EQ(Painted(), std::set<int>{});

  switchOn_ = true;
  panel_.effect = pv::kUserSchemeEffect;
  driver_->RequestRestart();
  driver_->Step();
  const std::size_t g = devicemodel::kGKeyColourIndex * 3;
  for (int id : kGKeyControlIds) {
    EXPECT_EQ(Tint(id), PreviewTint({scheme_[g], scheme_[g + 1], scheme_[g + 2]})) << id;
  }
  EXPECT_TRUE(Tint(kIdRightWin).isValid()) << "the user scheme paints Right Win too";

  driver_->Clear();
  EXPECT_EQ(Tinted(), std::set<int>{});
}

// The whole utility: the preview timer runs only while the window is shown and not minimised, and
// a minimised window gets no tick at all.
class PreviewWindowTest : public testing::TrayUtilityHarness {};

TEST_F(PreviewWindowTest, NoTicksWhileMinimised) {
  Start();
  int ticks = 0;
  Window().SetPreviewStep([&] { ++ticks; });
  ASSERT_TRUE(Window().Lighting().Model().TurnLightingSwitchOn());
  ASSERT_TRUE(testing::WaitForJobs(Window().Session()));
  testing::PressCommand(Window(), kMenuOpen);
  ASSERT_TRUE(Window().isVisible());
  EXPECT_TRUE(Window().PreviewTimerActive());
  ASSERT_TRUE(testing::Eventually([&] { return ticks >= 2; }));

  Window().showMinimized();
  EXPECT_FALSE(Window().PreviewTimerActive());
  ticks = 0;
  // Well past several preview periods; any tick at all is a failure.
  testing::Eventually([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(ticks, 0);

  Window().showNormal();
  EXPECT_TRUE(Window().PreviewTimerActive());
  EXPECT_TRUE(testing::Eventually([&] { return ticks >= 1; }));
}

// A still effect is drawn once and lets the timer rest, a moving one keeps it running, and with
// the switch off it never runs.
TEST_F(PreviewWindowTest, TheTimerRunsOnlyWhileThePictureMoves) {
  Start();
  int ticks = 0;
  Window().SetPreviewStep([&] { ++ticks; });
  testing::PressCommand(Window(), kMenuOpen);
  ASSERT_TRUE(Window().isVisible());
  ASSERT_TRUE(testing::WaitForJobs(Window().Session()));
  EXPECT_FALSE(Window().PreviewTimerActive()) << "the switch is off";

  session::LightingPanelModel& model = Window().Lighting().Model();
  ASSERT_TRUE(model.TurnLightingSwitchOn());
  ASSERT_TRUE(testing::WaitForJobs(Window().Session()));
  const auto choose = [&](uint8_t effect) {
    const auto list = model.EffectList();
    const auto it = std::find(list.begin(), list.end(), effect);
    ASSERT_NE(it, list.end()) << int{effect};
    model.SelectEffectAt(static_cast<int>(it - list.begin()));
    ASSERT_TRUE(testing::WaitForJobs(Window().Session()));
  };
  choose(6);
  ASSERT_TRUE(testing::Eventually([&] { return ticks >= 1; }));
  EXPECT_TRUE(testing::Eventually([&] { return !Window().PreviewTimerActive(); }));
  const int drawn = ticks;
  testing::Eventually([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(ticks, drawn) << "a still picture is drawn once";

  choose(1);
  EXPECT_TRUE(Window().PreviewTimerActive());
  EXPECT_TRUE(testing::Eventually([&] { return ticks >= drawn + 3; }));

  model.TurnLightingSwitchOff();
  ASSERT_TRUE(testing::WaitForJobs(Window().Session()));
  EXPECT_FALSE(Window().PreviewTimerActive());
}

}  // namespace
}  // namespace vardex::ui
