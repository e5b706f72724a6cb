// The lighting preview in the real main window, against a simulated keyboard in its factory
// state (multi-colour lighting), with the lighting switch on and the effect chosen in the
// window's effect list: 1 (column wave, every key changes every tick), 4 (one hue for all keys),
// 10 (twinkle) and 13 (ripple).
//  - BmPreviewWindowTick: one preview step (the engine, the keys taking their tints) and the
//    repaint it causes, delivered by the event loop. The CPU column is this thread's time.
//  - BmPreviewCpuShare: the utility left running with the window shown and the preview timer
//    ticking for VARDEX_PREVIEW_SHARE_SECONDS (default 30) seconds; the CPU time of the whole
//    process (every thread, from getrusage) as a percentage of one core, the wake-ups a second
//    of all its threads (voluntary context switches from /proc/self/task/*/status; the
//    involuntary ones apart, as preemptions) and the ticks seen;
//    effect -1 is the same with the lighting switch off, the utility's cost without a preview.
// The offscreen platform unless QT_QPA_PLATFORM says otherwise: run under Xvfb with
// QT_QPA_PLATFORM=xcb for the figures of a real X server.
// VARDEX_PREVIEW_SHOT=<prefix> saves the window after the warm-up of each tick benchmark to
// <prefix>-<effect>.png, for a look at the tinted keys.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/application.h"
#include "kbsim/sim_keyboard.h"
#include "kbsim/simulated_backend.h"
#include "persistence/app_settings.h"
#include "session/lighting_panel_model.h"
#include "support/in_process_options.h"
#include "ui/main/lighting_panel.h"
#include "ui/main/lighting_preview_driver.h"
#include "ui/main/main_window.h"

namespace {

namespace dm = vardex::devicemodel;
using Clock = std::chrono::steady_clock;

constexpr int kSwitchOff = -1;  // the share benchmark's baseline: no preview

// Counts paint events of every widget it watches.
class PaintCounter final : public QObject {
 public:
  long paints = 0;
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void PumpFor(std::chrono::milliseconds period) {
  const auto end = Clock::now() + period;
  while (Clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

template <typename Condition>
bool PumpUntil(Condition condition, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// One tray utility for the whole run: connected, window shown, the lighting switch on.
struct Setup {
  Setup() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "preview_window_bench";
    static char* argv[] = {name, nullptr};
    qapp = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    char pattern[] = "/tmp/preview_window_bench_XXXXXX";
    home = mkdtemp(pattern);
    keyboard = std::make_shared<vardex::kbsim::SimKeyboard>(vardex::kbsim::kSimModel128);
    vardex::app::ApplicationOptions options = vardex::testing::InProcessOptions(
        home, std::make_shared<vardex::kbsim::SimulatedBackend>(keyboard));
    settings = options.settings;
    app = std::make_unique<vardex::app::Application>(std::move(options));
    app->Start();
    PumpUntil([&] { return app->Session().Active().Get() >= 0 && Idle(); },
              std::chrono::seconds(10));
    app->Window().Lighting().Model().TurnLightingSwitchOn();
    PumpUntil([&] { return Idle(); }, std::chrono::seconds(10));
    app->Window().OpenAction();
    PumpFor(std::chrono::milliseconds(300));
  }
  // No keyboard job queued, running or waiting to be installed.
  bool Idle() { return !app->Session().Busy() && app->Session().JobsPending() == 0; }
  ~Setup() {
    app->Stop();
    app.reset();
    std::filesystem::remove_all(home);
  }
  // Chooses `effect` in the window's effect list with the lighting switch on, as the user does;
  // kSwitchOff turns the lighting switch off instead.
  void UseEffect(int effect) {
    vardex::session::LightingPanelModel& model = app->Window().Lighting().Model();
    if (effect == kSwitchOff) {
      model.TurnLightingSwitchOff();
      PumpUntil([&] { return Idle(); }, std::chrono::seconds(10));
      return;
    }
    if (!model.LightingSwitchOn()) model.TurnLightingSwitchOn();
    PumpUntil([&] { return Idle(); }, std::chrono::seconds(10));
    const auto list = model.EffectList();
    const auto it = std::find(list.begin(), list.end(), static_cast<uint8_t>(effect));
    if (it != list.end()) model.SelectEffectAt(static_cast<int>(it - list.begin()));
    PumpUntil([&] { return Idle(); }, std::chrono::seconds(10));
    app->Window().Preview().RequestRestart();
  }
  bool Chosen(int effect) {
    return app->Window().Lighting().Model().LightingSwitchOn() &&
           app->Session().Lighting().panel.effect == effect;
  }

  std::unique_ptr<QApplication> qapp;
  std::filesystem::path home;
  vardex::persistence::SettingsPaths settings;
  std::shared_ptr<vardex::kbsim::SimKeyboard> keyboard;
  std::unique_ptr<vardex::app::Application> app;
  PaintCounter paints;
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

void BmPreviewWindowTick(benchmark::State& state) {
  Setup& setup = TheSetup();
  vardex::ui::MainWindow& window = setup.app->Window();
  setup.UseEffect(static_cast<int>(state.range(0)));
  // The window's own timer would step the preview between iterations: the loop alone does.
  window.SetPreviewStep([] {});
  vardex::ui::LightingPreviewDriver& preview = window.Preview();
  for (int i = 0; i < 100; ++i) {  // warm up: the ripple or twinkle in full swing
    preview.Step();
    QCoreApplication::processEvents();
  }
  if (const char* shot = std::getenv("VARDEX_PREVIEW_SHOT")) {
    window.grab().save(QStringLiteral("%1-%2.png").arg(shot).arg(state.range(0)), "PNG");
  }
  if (!setup.Chosen(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the effect is not chosen or the lighting switch is off");
    return;
  }
  // Counted only here: the filter costs every event of every widget a call.
  auto widgets = window.findChildren<QWidget*>();
  widgets.append(&window);
  for (QWidget* widget : widgets) widget->installEventFilter(&setup.paints);
  long changed = 0;
  const long paintsBefore = setup.paints.paints;
  for (auto _ : state) {
    preview.Step();
    changed += static_cast<long>(preview.Engine().ChangedButtons().size());
    QCoreApplication::processEvents();  // the repaint the step asked for
  }
  state.counters["changed/tick"] =
      benchmark::Counter(static_cast<double>(changed), benchmark::Counter::kAvgIterations);
  state.counters["paints/tick"] = benchmark::Counter(
      static_cast<double>(setup.paints.paints - paintsBefore), benchmark::Counter::kAvgIterations);
  for (QWidget* widget : widgets) widget->removeEventFilter(&setup.paints);
  window.SetPreviewStep([&preview] { preview.Step(); });
}
BENCHMARK(BmPreviewWindowTick)
    ->ArgName("effect")
    ->Arg(1)
    ->Arg(4)
    ->Arg(10)
    ->Arg(13)
    ->Unit(benchmark::kMicrosecond);

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Context switches of every thread of this process so far: the voluntary ones (each a sleep
// that an event ended: a wake-up) and the involuntary ones (a running thread set aside for
// another, which on two cores shared with the X server counts its work as much as ours).
struct Switches {
  long voluntary = 0;
  long involuntary = 0;
};
Switches ContextSwitches() {
  Switches total;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      const auto count = [&line] { return std::stol(line.substr(line.find(':') + 1)); };
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total.voluntary += count();
      if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) total.involuntary += count();
    }
  }
  return total;
}

void BmPreviewCpuShare(benchmark::State& state) {
  Setup& setup = TheSetup();
  vardex::ui::MainWindow& window = setup.app->Window();
  setup.UseEffect(static_cast<int>(state.range(0)));
  vardex::ui::LightingPreviewDriver& preview = window.Preview();
  long ticks = 0;
  window.SetPreviewStep([&] {
    preview.Step();
    ++ticks;
  });
  const char* env = std::getenv("VARDEX_PREVIEW_SHARE_SECONDS");
  const int seconds = env != nullptr ? std::max(1, std::atoi(env)) : 30;
  double share = 0;
  double wakeups = 0;
  double preemptions = 0;
  for (auto _ : state) {
    const double cpuBefore = ProcessCpuSeconds();
    const Switches switchesBefore = ContextSwitches();
    const auto wallBefore = Clock::now();
    // A real event loop, asleep between events as the utility is; a pumping loop would spin.
    QEventLoop loop;
    QTimer::singleShot(std::chrono::seconds(seconds), &loop, &QEventLoop::quit);
    loop.exec();
    const std::chrono::duration<double> wall = Clock::now() - wallBefore;
    share = 100.0 * (ProcessCpuSeconds() - cpuBefore) / wall.count();
    const Switches switchesAfter = ContextSwitches();
    wakeups =
        static_cast<double>(switchesAfter.voluntary - switchesBefore.voluntary) / wall.count();
    preemptions =
        static_cast<double>(switchesAfter.involuntary - switchesBefore.involuntary) / wall.count();
  }
  state.counters["cpu_percent"] = share;
  state.counters["wakeups/s"] = wakeups;
  state.counters["preemptions/s"] = preemptions;
  state.counters["ticks/s"] = static_cast<double>(ticks) / static_cast<double>(seconds);
  window.SetPreviewStep([&preview] { preview.Step(); });
}
BENCHMARK(BmPreviewCpuShare)
    ->ArgName("effect")
    ->Arg(kSwitchOff)
    ->Arg(1)
    ->Arg(4)
    ->Arg(10)
    ->Arg(13)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
