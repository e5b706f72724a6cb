// The key editor on a macro of 4000 steps, under the offscreen platform against a simulated
// keyboard: opening it on the macro page (working copies, the step list filled) until it has been
// painted, and scrolling the step list from top to bottom with a paint after each page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/application.h"
#include "hostmodel/host_model.h"
#include "kbsim/sim_keyboard.h"
#include "kbsim/simulated_backend.h"
#include "support/in_process_options.h"
#include "ui/editors/key_editor.h"
#include "ui/editors/macro_section.h"
#include "ui/editors/step_list_model.h"
#include "ui/main/key_table.h"
#include "ui/main/main_window.h"

namespace {

namespace ve = vardex::ui::editors;

// One tray utility for the whole run, its keyboard connected and a 4000-step macro installed.
struct Setup {
  Setup() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Static because QApplication goes on referring to argc and argv after the constructor has
    // returned.
    static int argc = 1;
    static char name[] = "editor_bench";
    static char* argv[] = {name, nullptr};
    qapp = std::make_unique<QApplication>(argc, argv);
    char pattern[] = "/tmp/editor_bench_XXXXXX";
    home = mkdtemp(pattern);
    keyboard = std::make_shared<vardex::kbsim::SimKeyboard>(vardex::kbsim::kSimModel128);
    vardex::app::ApplicationOptions options = vardex::testing::InProcessOptions(
        home, std::make_shared<vardex::kbsim::SimulatedBackend>(keyboard));
    app = std::make_unique<vardex::app::Application>(std::move(options));
    app->Start();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The connection is completed by events, so they have to be processed while waiting; the wait
    // ends after 10 s at the latest.
    while (app->Session().Active().Get() < 0 && std::chrono::steady_clock::now() < end)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    vardex::hostmodel::MacroRecord macro;
    macro.name = u"Long";
    macro.id = 1;
    // Varies the rows so the list does not paint the same text throughout: step 41 gets the values
    // 410, 0x11 and 1.
    for (uint32_t i = 0; i < vardex::hostmodel::kMacroMaxSteps; ++i)
      macro.steps.push_back(
          {10 * (i % 100), static_cast<uint16_t>(0x10 + i % 40), static_cast<uint16_t>(i % 2)});
    { app->Model().macros.Install({macro}); }
    app->Window().OpenAction();
  }
  ~Setup() {
    // The application goes before qapp, which is a member and is destroyed only after this body.
    app->Stop();
    app.reset();
    std::filesystem::remove_all(home);
  }
  std::unique_ptr<QApplication> qapp;
  std::filesystem::path home;
  std::shared_ptr<vardex::kbsim::SimKeyboard> keyboard;
  std::unique_ptr<vardex::app::Application> app;
};

// Built at the first call, which both benchmarks make before their timed loop, so start-up is in
// neither result.
Setup& TheSetup() {
  static Setup setup;
  return setup;
}

// repaint draws at once instead of queueing an update; processEvents then delivers whatever was
// posted meanwhile.
void Paint(QWidget& widget) {
  widget.repaint();
  QCoreApplication::processEvents();
}

void BmOpenOnMacroOf4000Steps(benchmark::State& state) {
  ve::KeyEditor& editor = TheSetup().app->KeyEditor();
  for (auto _ : state) {
    editor.Begin(vardex::ui::kIdG9);
    Paint(editor);
    benchmark::DoNotOptimize(editor.Macros().Steps().Count());
    // Closing is left out of the time, but it has to happen, so that the next Begin opens the
    // editor afresh.
    state.PauseTiming();
    editor.CloseIfOpen();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(vardex::hostmodel::kMacroMaxSteps);
}
BENCHMARK(BmOpenOnMacroOf4000Steps)->Unit(benchmark::kMillisecond);

void BmScrollThrough4000Steps(benchmark::State& state) {
  ve::KeyEditor& editor = TheSetup().app->KeyEditor();
  editor.Begin(vardex::ui::kIdG9);
  Paint(editor);
  QTableView& view = editor.Macros().StepView();
  QScrollBar& bar = *view.verticalScrollBar();
  int pages = 0;
  for (auto _ : state) {
    // A maximum of 3980 with a page step of 20 gives 200 stops, 0 and 3980 included. The step must
    // be above 0 for the loop to end.
    for (int value = 0; value <= bar.maximum(); value += bar.pageStep()) {
      bar.setValue(value);
      Paint(*view.viewport());
      ++pages;
    }
  }
  // pages adds up over all iterations; kAvgIterations divides it, so the counter shows the pages
  // of one pass.
  state.counters["pages"] = benchmark::Counter(pages, benchmark::Counter::kAvgIterations);
  editor.CloseIfOpen();
}
BENCHMARK(BmScrollThrough4000Steps)->Unit(benchmark::kMillisecond);

}  // namespace
