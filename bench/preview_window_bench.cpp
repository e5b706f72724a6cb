// The lighting preview in the real main window under the offscreen platform, against a simulated
// keyboard whose profiles hold the ripple (effect 13), the twinkle (effect 10) and the column wave
// (effect 1), all multi-colour, with the lighting switch on:
//  - BmPreviewWindowTick: one preview step (the engine, the buttons taking their tints) and the
//    repaint it causes, delivered by the event loop. The CPU column is this thread's time.
//  - BmPreviewCpuShare: the utility left running with the window shown and the preview timer
//    ticking for VARDEX_PREVIEW_SHARE_SECONDS (default 30) seconds; the CPU time of the whole
//    process (every thread, from getrusage) as a percentage of one core, and the ticks seen;
//    profile -1 is the same with the lighting switch off, the utility's cost without a preview.
// VARDEX_PREVIEW_SHOT=<prefix> saves the window after the warm-up of each tick benchmark to
// <prefix>-<profile>.png, for a look at the tinted keys.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/application.h"
#include "devicemodel/lighting_record.h"
#include "kbsim/sim_keyboard.h"
#include "kbsim/simulated_backend.h"
#include "kbsim/state_file.h"
#include "persistence/app_settings.h"
#include "skin/qt/picture_button.h"
#include "support/in_process_options.h"
#include "ui/main/lighting_panel.h"
#include "ui/main/lighting_preview_driver.h"
#include "ui/main/main_window.h"

namespace {

namespace dm = vardex::devicemodel;
using Clock = std::chrono::steady_clock;

constexpr int kRippleProfile = 0;
constexpr int kTwinkleProfile = 1;
constexpr int kWaveProfile = 2;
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

// The keyboard's memory: one multi-colour lighting effect per profile.
void StoreEffects(const std::filesystem::path& stateFile) {
  vardex::kbsim::SimStorage storage(vardex::kbsim::kSimModel128);
  auto params = storage.Area(vardex::kbsim::SimArea::Params);
  const auto set = [&](int profile, uint8_t effect) {
    const size_t base = dm::kLightingRecordSize * static_cast<size_t>(profile);
    params[base + dm::kLightEffect] = effect;
    params[base + dm::kLightMultiColour] = 1;
    params[base + dm::kLightDirection] = dm::kDirectionLeft;
    params[base + dm::kLightBrightness] = dm::kMaxBrightness;
  };
  set(kRippleProfile, 13);
  set(kTwinkleProfile, 10);
  set(kWaveProfile, 1);
  vardex::kbsim::StateFile(stateFile).Save(storage);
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
    StoreEffects(home / "keyboard.state");
    keyboard = std::make_shared<vardex::kbsim::SimKeyboard>(vardex::kbsim::kSimModel128);
    keyboard->UseStateFile(home / "keyboard.state");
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
  // Makes `profile` the keyboard's profile, as its profile key does, and waits for the window;
  // kSwitchOff turns the lighting switch off instead.
  void UseProfile(int profile) {
    if (profile == kSwitchOff) {
      app->Window().Lighting().Model().TurnLightingSwitchOff();
      return;
    }
    if (app->Session().Active().Get() != profile) {
      keyboard->SwitchProfile(profile);
      PumpUntil([&] { return app->Session().Active().Get() == profile; }, std::chrono::seconds(10));
      PumpUntil([&] { return Idle(); }, std::chrono::seconds(10));  // the lighting read-back
    }
    // A profile switch turns the lighting switch off, as the keyboard's own switch does.
    app->Window().Lighting().Model().TurnLightingSwitchOn();
    PumpUntil([&] { return Idle(); }, std::chrono::seconds(10));
    app->Window().Preview().RequestRestart();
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
  setup.UseProfile(static_cast<int>(state.range(0)));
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
  if (!window.Lighting().Model().LightingSwitchOn()) {
    state.SkipWithError("the lighting switch is off: the preview does not tick");
    return;
  }
  // Counted only here: the filter costs every event of every button a call.
  const auto buttons = window.findChildren<vardex::skin::PictureButton*>();
  for (QWidget* button : buttons) button->installEventFilter(&setup.paints);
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
  for (QWidget* button : buttons) button->removeEventFilter(&setup.paints);
  window.SetPreviewStep([&preview] { preview.Step(); });
}
BENCHMARK(BmPreviewWindowTick)
    ->ArgName("profile")
    ->Arg(kRippleProfile)
    ->Arg(kTwinkleProfile)
    ->Arg(kWaveProfile)
    ->Unit(benchmark::kMicrosecond);

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BmPreviewCpuShare(benchmark::State& state) {
  Setup& setup = TheSetup();
  vardex::ui::MainWindow& window = setup.app->Window();
  setup.UseProfile(static_cast<int>(state.range(0)));
  vardex::ui::LightingPreviewDriver& preview = window.Preview();
  long ticks = 0;
  window.SetPreviewStep([&] {
    preview.Step();
    ++ticks;
  });
  const char* env = std::getenv("VARDEX_PREVIEW_SHARE_SECONDS");
  const int seconds = env != nullptr ? std::max(1, std::atoi(env)) : 30;
  double share = 0;
  for (auto _ : state) {
    const double cpuBefore = ProcessCpuSeconds();
    const auto wallBefore = Clock::now();
    // A real event loop, asleep between events as the utility is; a pumping loop would spin.
    QEventLoop loop;
    QTimer::singleShot(std::chrono::seconds(seconds), &loop, &QEventLoop::quit);
    loop.exec();
    const std::chrono::duration<double> wall = Clock::now() - wallBefore;
    share = 100.0 * (ProcessCpuSeconds() - cpuBefore) / wall.count();
  }
  state.counters["cpu_percent"] = share;
  state.counters["ticks/s"] = static_cast<double>(ticks) / static_cast<double>(seconds);
  window.SetPreviewStep([&preview] { preview.Step(); });
}
BENCHMARK(BmPreviewCpuShare)
    ->ArgName("profile")
    ->Arg(kSwitchOff)
    ->Arg(kRippleProfile)
    ->Arg(kTwinkleProfile)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
