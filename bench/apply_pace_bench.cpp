// Default + Apply in the tray utility (offscreen, in-process) against a simulated keyboard that
// answers every request 5 ms late (VARDEX_APPLY_LATENCY_MS): from the call the user's Yes makes
// to the first frame on the wire (host time before the transfer), the transfer itself (first
// frame written to last reply read) and the whole (to the job's end, the profile cache saved),
// with the frames written. pace = transfer / (frames × latency): 1.0 is the wire's own pace; the
// keyboard's own pause after EndConfig (10 ms) is in the transfer.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>

#include "app/application.h"
#include "kbsim/sim_keyboard.h"
#include "kbsim/simulated_backend.h"
#include "platform/hid/hid_backend.h"
#include "support/in_process_options.h"
#include "ui/main/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// The time of the first report written after Arm(), and of the last report read.
class WriteClock {
 public:
  // Forgets both times, so each run is measured from its own first write. Writes made before the
  // first Arm leave no time behind.
  void Arm() {
    std::lock_guard<std::mutex> lock(mutex_);
    armed_ = true;
    first_.reset();
    lastRead_.reset();
  }
  void Wrote() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the first write after Arm is kept; later ones leave it alone.
    if (armed_ && !first_) first_ = Clock::now();
  }
  void Read() {
    std::lock_guard<std::mutex> lock(mutex_);
    // A reply that arrives before the first write is ignored, so the last read cannot lie before
    // the first frame. Each later reply overwrites the one before.
    if (armed_ && first_) lastRead_ = Clock::now();
  }
  std::optional<Clock::time_point> First() {
    std::lock_guard<std::mutex> lock(mutex_);
    return first_;
  }
  std::optional<Clock::time_point> LastRead() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastRead_;
  }

 private:
  std::mutex mutex_;
  bool armed_ = false;
  std::optional<Clock::time_point> first_;
  std::optional<Clock::time_point> lastRead_;
};

// A channel that tells the clock of every write, and otherwise is the simulated one.
class TimedChannel final : public vardex::platform::HidChannel {
 public:
  // Owns the inner channel but only refers to the clock, which must outlive every channel opened
  // through the backend.
  TimedChannel(std::unique_ptr<vardex::platform::HidChannel> inner, WriteClock& clock)
      : inner_(std::move(inner)), clock_(clock) {}
  const vardex::platform::HidAttributes& Attributes() const override {
    return inner_->Attributes();
  }
  std::span<const uint8_t> ReportDescriptor() const override { return inner_->ReportDescriptor(); }
  int Collection() const override { return inner_->Collection(); }
  vardex::platform::HidTransferResult Write(std::span<const uint8_t> report,
                                            int timeoutMs) override {
    // Stamped before the write is passed on, so the time of the write itself counts as transfer
    // and not as host time.
    clock_.Wrote();
    return inner_->Write(report, timeoutMs);
  }
  vardex::platform::HidTransferResult Read(std::span<uint8_t> buffer, int timeoutMs) override {
    const vardex::platform::HidTransferResult result = inner_->Read(buffer, timeoutMs);
    // Stamped after the read returns and only when it succeeded, so a read that timed out does not
    // lengthen the transfer.
    if (result.ok) clock_.Read();
    return result;
  }
  void Cancel() override { inner_->Cancel(); }
  bool Removed() const override { return inner_->Removed(); }
  int HangupFd() const override { return inner_->HangupFd(); }
  bool LockExchange(int timeoutMs) override { return inner_->LockExchange(timeoutMs); }
  void UnlockExchange() override { inner_->UnlockExchange(); }

 private:
  std::unique_ptr<vardex::platform::HidChannel> inner_;
  WriteClock& clock_;
};

class TimedBackend final : public vardex::platform::HidBackend {
 public:
  TimedBackend(std::shared_ptr<vardex::platform::HidBackend> inner, WriteClock& clock)
      : inner_(std::move(inner)), clock_(clock) {}
  std::optional<std::vector<std::string>> Enumerate() override { return inner_->Enumerate(); }
  std::unique_ptr<vardex::platform::HidChannel> Open(const std::string& path,
                                                     vardex::platform::HidAccess access) override {
    auto channel = inner_->Open(path, access);
    // A failed open is handed on as null rather than wrapped, so the caller still sees the
    // failure.
    if (!channel) return channel;
    return std::make_unique<TimedChannel>(std::move(channel), clock_);
  }
  bool IsPresent(const std::string& path) override { return inner_->IsPresent(path); }

 private:
  std::shared_ptr<vardex::platform::HidBackend> inner_;
  WriteClock& clock_;
};

struct Setup {
  Setup() {
    // Has to come before QApplication is built, which picks the platform then. The 0 keeps a value
    // already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps referring to argc and argv for as long as it lives, so they are static
    // and not locals of the constructor.
    static int argc = 1;
    static char name[] = "apply_pace_bench";
    static char* argv[] = {name, nullptr};
    qapp = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // mkdtemp writes the final name into this buffer, so it must be a writable array.
    char pattern[] = "/tmp/apply_pace_bench_XXXXXX";
    home = mkdtemp(pattern);
    keyboard = std::make_shared<vardex::kbsim::SimKeyboard>(vardex::kbsim::kSimModel128);
    auto backend = std::make_shared<TimedBackend>(
        std::make_shared<vardex::kbsim::SimulatedBackend>(keyboard), clock);
    app = std::make_unique<vardex::app::Application>(
        vardex::testing::InProcessOptions(home, std::move(backend)));
    app->Start();
    Until([&] { return app->Session().Active().Get() >= 0 && Idle(); });
  }
  // The application is stopped and destroyed while qapp still exists, and its folder is removed
  // only once nothing of the application is left to use it.
  ~Setup() {
    app->Stop();
    app.reset();
    std::filesystem::remove_all(home);
  }
  bool Idle() { return !app->Session().Busy() && app->Session().JobsPending() == 0; }
  // Keeps the Qt event loop turning while it waits, since signals and posted work are delivered
  // there. It returns after 20 s even if the condition never came true.
  template <typename Condition>
  static void Until(Condition condition) {
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (!condition() && Clock::now() < end) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }

  std::unique_ptr<QApplication> qapp;
  std::filesystem::path home;
  WriteClock clock;
  std::shared_ptr<vardex::kbsim::SimKeyboard> keyboard;
  std::unique_ptr<vardex::app::Application> app;
};

void BmDefaultApply(benchmark::State& state) {
  // Built once and shared by all repetitions, so only the first call pays for start-up, and that
  // lies outside the measured loop.
  static Setup setup;
  const char* env = std::getenv("VARDEX_APPLY_LATENCY_MS");
  const int latency = env != nullptr ? std::atoi(env) : 5;
  // Set after Setup has connected, so the delay does not slow the first connection.
  setup.keyboard->SetLatencyMs(latency);
  double firstMs = 0;
  double transferMs = 0;
  double totalMs = 0;
  double frames = 0;
  for (auto _ : state) {
    bool finished = false;
    // The lambda refers to the local finished, so it is disconnected before that variable goes out
    // of scope.
    const auto connection =
        QObject::connect(&setup.app->Window(), &vardex::ui::MainWindow::ApplyFinished,
                         [&](bool) { finished = true; });
    const uint64_t before = setup.keyboard->Stats().framesReceived;
    setup.clock.Arm();
    const Clock::time_point start = Clock::now();
    setup.app->Session().RestoreDefaults(false);  // what the question's Yes runs
    Setup::Until([&] { return finished; });
    const Clock::time_point end = Clock::now();
    QObject::disconnect(connection);
    // Without any write, first falls back to end: the transfer is then 0 and the time to the first
    // frame equals the total.
    const auto first = setup.clock.First().value_or(end);
    firstMs = std::chrono::duration<double, std::milli>(first - start).count();
    transferMs =
        std::chrono::duration<double, std::milli>(setup.clock.LastRead().value_or(end) - first)
            .count();
    // With the first write at 12 ms, the last reply at 412 ms and the end at 430 ms, the three
    // figures are 12, 400 and 430.
    totalMs = std::chrono::duration<double, std::milli>(end - start).count();
    frames = static_cast<double>(setup.keyboard->Stats().framesReceived - before);
    state.SetIterationTime(totalMs / 1000.0);
    // Work still pending after the signal is finished here, so its frames do not fall into the
    // next run's count.
    Setup::Until([&] { return setup.Idle(); });
  }
  state.counters["first_frame_ms"] = firstMs;
  state.counters["transfer_ms"] = transferMs;
  state.counters["total_ms"] = totalMs;
  state.counters["frames"] = frames;
  // For example, 64 frames at 5 ms make 320 ms on the wire, so a transfer of 400 ms gives a pace
  // of 1.25. With no frames it reports 0 instead of dividing by zero.
  state.counters["pace"] = frames > 0 ? transferMs / (frames * latency) : 0;
}
BENCHMARK(BmDefaultApply)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
