// The lighting preview: one tick of each effect, as the main window's 50 ms timer runs it (the
// animation plus the list of changed buttons). Every effect is warmed up first so that the ripple,
// twinkle and demonstration states are busy rather than at their zero state.
#include <benchmark/benchmark.h>

#include <array>

#include "devicemodel/key_colour_image.h"
#include "devicemodel/preview/lighting_preview.h"

namespace {

namespace dm = vardex::devicemodel;
namespace pv = vardex::devicemodel::preview;

void BmPreviewTick(benchmark::State& state) {
  dm::LightingPanelState panel;
  panel.effect = static_cast<uint8_t>(state.range(0));
  panel.multiColour = state.range(1) != 0;
  panel.direction = 255;
  panel.colourShown = {200, 40, 10};
  std::array<uint8_t, dm::kKeyColourProfileSize> scheme{};
  for (size_t i = 0; i < scheme.size(); ++i) scheme[i] = static_cast<uint8_t>(i * 7);

  pv::LightingPreview preview;
  preview.RequestRestart();
  for (int i = 0; i < 200; ++i) preview.Tick(true, panel, scheme);
  size_t changed = 0;
  for (auto _ : state) {
    preview.Tick(true, panel, scheme);
    changed += preview.ChangedButtons().size();
    benchmark::DoNotOptimize(preview.Colours().data());
  }
  state.counters["changed/tick"] =
      benchmark::Counter(static_cast<double>(changed), benchmark::Counter::kAvgIterations);
}

void EffectArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"effect", "multi"});
  for (int effect = 1; effect <= 20; ++effect) b->Args({effect, 1});
  for (int effect : {1, 2, 3, 10, 13, 14, 15}) b->Args({effect, 0});
}

BENCHMARK(BmPreviewTick)->Apply(EffectArgs);

}  // namespace
