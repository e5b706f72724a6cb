// The application profiles at work against the in-process simulated keyboard:
//   FocusToFirstFrame  a focus change to the first frame of the switch on the bus (manual time;
//                      includes the 300 ms settle time)
//   FollowOneChangeASecond  process CPU over VARDEX_BENCH_SECONDS (60) with one focus change a
//                      second, each a profile switch (counter cpu_percent, of one core; the
//                      simulated keyboard's own work is included)
//   Idle/0, Idle/1     process CPU over 10 s with the keyboard connected and the feature off or
//                      on (on: following a real X server when Xvfb and openbox are there)
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "kbsim/sim_keyboard.h"
#include "kbsim/simulated_backend.h"
#include "persistence/user_data_folder.h"
#include "platform/focus/x11_focus_source.h"
#include "session/app_profile_switcher.h"
#include "session/headless_key_buttons.h"
#include "session/keyboard_session.h"
#include "support/child_process.h"
#include "support/quiet_session_view.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using namespace vardex;
using Clock = std::chrono::steady_clock;

// A user-interface thread in miniature: sleeps until a post comes or the settle delay is due.
class Loop final : public session::OwnerThread,
                   public session::SettleDelay,
                   public platform::focus::FocusListener {
 public:
  // Takes the lock only to queue the call, so a thread other than the loop's may post. The call
  // itself runs later, inside RunUntil, in the order of posting.
  void Post(std::function<void()> call) override {
    std::lock_guard<std::mutex> guard(mutex_);
    calls_.push_back(std::move(call));
    wake_.notify_one();
  }
  // Arming again replaces the earlier due time, which restarts the delay. due_ is written here
  // without the lock, so Arm and Disarm belong on the thread that runs RunUntil.
  void Arm(std::chrono::milliseconds delay) override { due_ = Clock::now() + delay; }
  void Disarm() override { due_.reset(); }
  // Captures the window by value because the post runs after this call has returned. Going through
  // Post keeps the switcher on the loop's thread, whichever thread reports the focus.
  void FocusChanged(const platform::focus::FocusedWindow& window) override {
    Post([this, window] { switcher->FocusChanged(window); });
  }
  // Runs posts and the settle delay until `until` or until stop says so.
  void RunUntil(Clock::time_point until, const std::function<bool()>& stop = {}) {
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex_);
      // The earlier of the two times wins: with the delay due in 300 ms and until 5 s away, the
      // wait ends after 300 ms unless a post comes first.
      const Clock::time_point wakeAt = due_ ? std::min(*due_, until) : until;
      wake_.wait_until(lock, wakeAt, [&] { return !calls_.empty(); });
      std::deque<std::function<void()>> calls;
      // The queue is emptied in one swap and the lock released before anything runs, because a
      // call may post again and would otherwise deadlock on mutex_. What it posts waits for the
      // next pass.
      calls.swap(calls_);
      lock.unlock();
      for (auto& call : calls) call();
      // Checked after the calls, so a call that arms again moves the due time forward before it
      // can fire.
      if (due_ && Clock::now() >= *due_) {
        // Cleared before SettleElapsed, so that a new Arm made inside it is kept.
        due_.reset();
        switcher->SettleElapsed();
      }
      // stop is asked only after a wake. A condition that changes without a post is noticed at the
      // next post, the due time or until. Since the test comes last, posts already queued run once
      // even when until has passed.
      if ((stop && stop()) || Clock::now() >= until) return;
    }
  }

  // Not owned. It is used without a null check, so it must be set before a focus post or the
  // settle delay comes up.
  session::AppProfileSwitcher* switcher = nullptr;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> calls_;
  std::optional<Clock::time_point> due_;
};

// The order of the members matters: paths are built from folder, language from paths and link from
// keyboard. The session and the switcher come last, so they are destroyed before the loop they
// were given.
struct Rig {
  Rig() {
    link.readTimeoutMs = 50;
    link.writeTimeoutMs = 200;
    persistence::EnsureUserDataFolder(paths);
    session = std::make_unique<session::KeyboardSession>(session::KeyboardSessionContext{
        link, model, language, loop, device::MonitorTiming{}, 1000ms, true});
    session->AttachView(view);
    switcher = std::make_unique<session::AppProfileSwitcher>(*session, loop);
    loop.switcher = switcher.get();
    session->Start();
    // Start-up traffic has to be over before a benchmark reads the frame counter, or its frames
    // would be taken for those of a switch.
    loop.RunUntil(Clock::now() + 10s, [&] { return session->Connected() && !session->Busy(); });
  }
  ~Rig() {
    // The switcher was built on the session, so it goes first, while the session is still running.
    switcher.reset();
    session->Stop();
  }
  // The two rules name different profile numbers, so a caller that alternates between alpha and
  // beta asks for a change each time.
  void Enable(bool on) {
    session::AppRules rules;
    rules.enabled = on;
    rules.rules = {{"alpha", 1, ""}, {"beta", 2, ""}};
    switcher->SetRules(rules);
  }
  uint64_t Frames() const { return keyboard->Stats().framesReceived; }

  testing::TempFolder folder;
  persistence::SettingsPaths paths{folder / "install", folder / "data", folder / "config"};
  session::LanguageSession language{paths};
  std::shared_ptr<kbsim::SimKeyboard> keyboard =
      std::make_shared<kbsim::SimKeyboard>(kbsim::kSimModel128);
  device::DeviceLink link{std::make_shared<kbsim::SimulatedBackend>(keyboard)};
  hostmodel::HostModel model;
  vardex::testing::QuietSessionView view;
  Loop loop;
  std::unique_ptr<session::KeyboardSession> session;
  std::unique_ptr<session::AppProfileSwitcher> switcher;
};

// User plus system time of all threads of this process: 2 s and 500000 µs count as 2.5. Child
// processes such as Xvfb and openbox are not in it.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void FocusToFirstFrame(benchmark::State& state) {
  Rig rig;
  rig.Enable(true);
  bool alpha = true;
  for (auto _ : state) {
    const uint64_t before = rig.Frames();
    const auto start = Clock::now();
    rig.loop.FocusChanged({{alpha ? "alpha" : "beta"}, ""});
    alpha = !alpha;
    // This run also carries the settle delay: the posted focus change and the due time are both
    // handled on this thread.
    rig.loop.RunUntil(start + 5s, [&] { return rig.Frames() != before; });
    // A frame lands between two looks at the counter: look often while it is due.
    while (rig.Frames() == before && Clock::now() < start + 5s) std::this_thread::sleep_for(50us);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    // The rest of the switch runs outside the reported time, so the next iteration starts from a
    // quiet counter.
    rig.loop.RunUntil(Clock::now() + 5s, [&] { return !rig.session->Busy(); });
  }
}
BENCHMARK(FocusToFirstFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Text that is not a number reads as 0 and is raised to 1, as is a negative value, so the result
// can serve as a divisor.
int BenchSeconds() {
  const char* value = std::getenv("VARDEX_BENCH_SECONDS");
  return value != nullptr ? std::max(1, std::atoi(value)) : 60;
}

void FollowOneChangeASecond(benchmark::State& state) {
  Rig rig;
  rig.Enable(true);
  const int seconds = BenchSeconds();
  for (auto _ : state) {
    const double cpu = CpuSeconds();
    const auto start = Clock::now();
    for (int i = 0; i < seconds; ++i) {
      rig.loop.FocusChanged({{i % 2 == 0 ? "alpha" : "beta"}, ""});
      // Each deadline is counted from start, not from the previous change, so delays do not add
      // up: change 0 ends at 1 s and change 59 at 60 s.
      rig.loop.RunUntil(start + std::chrono::seconds(i + 1));
    }
    // For example, 1.5 s of CPU over 60 s gives 2.5. Several busy threads can take it above 100.
    state.counters["cpu_percent"] = 100.0 * (CpuSeconds() - cpu) / seconds;
    state.counters["switches_per_s"] = 1.0;
  }
}
BENCHMARK(FollowOneChangeASecond)->Iterations(1)->Unit(benchmark::kSecond);

void Idle(benchmark::State& state) {
  const bool on = state.range(0) == 1;
  std::vector<testing::ChildProcess> desktop;
  std::unique_ptr<platform::focus::FocusSource> source;
  // Declared after source and desktop, so the rig is destroyed first. The source must therefore be
  // stopped by hand before the function ends.
  Rig rig;
  rig.Enable(on);
  if (on && testing::HaveProgram("Xvfb") && testing::HaveProgram("openbox")) {
    desktop.emplace_back(std::vector<std::string>{"Xvfb", ":93", "-nolisten", "tcp"});
    testing::ChildOptions options;
    options.environment = {{"DISPLAY", ":93"}};
    std::this_thread::sleep_for(1s);
    desktop.emplace_back(std::vector<std::string>{"openbox"}, options);
    // Up to 50 tries, 100 ms apart, while the server and window manager come up. A candidate that
    // fails to start is dropped at the end of its pass.
    for (int i = 0; i < 50 && !source; ++i) {
      auto candidate = platform::focus::MakeX11FocusSource(":93");
      if (candidate->Start(rig.loop)) source = std::move(candidate);
      std::this_thread::sleep_for(100ms);
    }
    state.counters["x11_source"] = source ? 1 : 0;
  }
  for (auto _ : state) {
    const double cpu = CpuSeconds();
    rig.loop.RunUntil(Clock::now() + 10s);
    state.counters["cpu_percent"] = 100.0 * (CpuSeconds() - cpu) / 10;
  }
  // The source reports to rig.loop, which is gone before the source's own destructor runs.
  if (source) source->Stop();
}
BENCHMARK(Idle)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(
    benchmark::kSecond);

}  // namespace
