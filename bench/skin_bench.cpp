// Time to bring up the main window's skin: decode every picture it loads at start-up, draw the
// state canvases and build the window shape from the mask; and the cost of one button paint.
#include "skin/core/skin_catalogue.h"
#include "skin/qt/picture_button.h"
#include "skin/qt/state_canvas.h"
#include "skin/qt/window_shape.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace vs = vardex::skin;

namespace {

const std::filesystem::path kSkins = VARDEX_GENERATED_SKIN_DIR;

void EnsureApp() {
  static int argc = 1;
  static char name[] = "skin_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  (void)app;
}

// The pictures of the main window: background and mask, the four state pictures (loaded as two
// sets), the arrow sprite and the two per-key colour looks.
void BmMainWindowSkinStartUp(benchmark::State& state) {
  EnsureApp();
  const vs::PictureSet& set = vs::WindowSkin(vs::WindowId::Main).sets[0];
  for (auto _ : state) {
    vs::ClearStateCanvasCache();
    const QImage back = vs::LoadSkinPicture(kSkins, "main_back.jpg");
    const QRegion shape = vs::RegionFromMask(vs::LoadSkinPicture(kSkins, "main_mask.bmp"));
    const vs::CanvasSet first = vs::LoadCanvasSet(kSkins, set, back.size());
    const vs::CanvasSet second = vs::LoadCanvasSet(kSkins, set, back.size());
    const QPixmap arrow = vs::StateCanvas(kSkins, vs::kArrowSprite, back.size());
    const QPixmap off = vs::StateCanvas(kSkins, vs::kMarkOffPicture, back.size());
    const QPixmap on = vs::StateCanvas(kSkins, vs::kMarkOnPicture, back.size());
    benchmark::DoNotOptimize(shape.rectCount());
    benchmark::DoNotOptimize(first[0].cacheKey() + second[3].cacheKey() + arrow.cacheKey() +
                             off.cacheKey() + on.cacheKey());
  }
}
BENCHMARK(BmMainWindowSkinStartUp)->Unit(benchmark::kMillisecond);

void BmDecodeStatePicture(benchmark::State& state) {
  EnsureApp();
  for (auto _ : state)
    benchmark::DoNotOptimize(vs::LoadSkinPicture(kSkins, "main_normal.jpg").width());
}
BENCHMARK(BmDecodeStatePicture)->Unit(benchmark::kMillisecond);

void BmMainWindowShape(benchmark::State& state) {
  EnsureApp();
  const QImage mask = vs::LoadSkinPicture(kSkins, "main_mask.bmp");
  for (auto _ : state) benchmark::DoNotOptimize(vs::RegionFromMask(mask).rectCount());
}
BENCHMARK(BmMainWindowShape)->Unit(benchmark::kMillisecond);

// One paint of a key button: a copy from its canvas (plus nothing else).
void BmKeyButtonPaint(benchmark::State& state) {
  EnsureApp();
  const QImage back = vs::LoadSkinPicture(kSkins, "main_back.jpg");
  const QPixmap canvas = vs::StateCanvas(kSkins, "main_normal.jpg", back.size());
  vs::PictureButton button;
  button.resize(36, 36);
  button.SetPictures(200, 200, canvas, canvas, canvas, canvas, canvas, false);
  QImage target(36, 36, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    button.render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BmKeyButtonPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
