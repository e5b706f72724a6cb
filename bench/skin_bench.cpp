// Time to bring up the main window's skin: decode every picture it loads at start-up, draw the
// state canvases and build the window shape from the mask; and the cost of one button paint.
#include "skin/core/skin_catalogue.h"
#include "skin/qt/png_button.h"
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

void ensureApp() {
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
void BM_MainWindowSkinStartUp(benchmark::State& state) {
    ensureApp();
    const vs::PictureSet& set = vs::windowSkin(vs::WindowId::Main).sets[0];
    for (auto _ : state) {
        vs::clearStateCanvasCache();
        const QImage back = vs::LoadSkinPicture(kSkins, "main_back.jpg");
        const QRegion shape = vs::regionFromMask(vs::LoadSkinPicture(kSkins, "main_mask.bmp"));
        const vs::CanvasSet first = vs::loadCanvasSet(kSkins, set, back.size());
        const vs::CanvasSet second = vs::loadCanvasSet(kSkins, set, back.size());
        const QPixmap arrow = vs::stateCanvas(kSkins, vs::kArrowSprite, back.size());
        const QPixmap off = vs::stateCanvas(kSkins, vs::kMarkOffPicture, back.size());
        const QPixmap on = vs::stateCanvas(kSkins, vs::kMarkOnPicture, back.size());
        benchmark::DoNotOptimize(shape.rectCount());
        benchmark::DoNotOptimize(first[0].cacheKey() + second[3].cacheKey() + arrow.cacheKey() +
                                 off.cacheKey() + on.cacheKey());
    }
}
BENCHMARK(BM_MainWindowSkinStartUp)->Unit(benchmark::kMillisecond);

void BM_DecodeStatePicture(benchmark::State& state) {
    ensureApp();
    for (auto _ : state) benchmark::DoNotOptimize(vs::LoadSkinPicture(kSkins, "main_normal.jpg").width());
}
BENCHMARK(BM_DecodeStatePicture)->Unit(benchmark::kMillisecond);

void BM_MainWindowShape(benchmark::State& state) {
    ensureApp();
    const QImage mask = vs::LoadSkinPicture(kSkins, "main_mask.bmp");
    for (auto _ : state) benchmark::DoNotOptimize(vs::regionFromMask(mask).rectCount());
}
BENCHMARK(BM_MainWindowShape)->Unit(benchmark::kMillisecond);

// One paint of a key button: a copy from its canvas (plus nothing else).
void BM_KeyButtonPaint(benchmark::State& state) {
    ensureApp();
    const QImage back = vs::LoadSkinPicture(kSkins, "main_back.jpg");
    const QPixmap canvas = vs::stateCanvas(kSkins, "main_normal.jpg", back.size());
    vs::CPngButton button;
    button.resize(36, 36);
    button.SetPictures(200, 200, canvas, canvas, canvas, canvas, canvas, false);
    QImage target(36, 36, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        button.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_KeyButtonPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
