// The whole way on real desktops: a window manager or compositor moves the focus between two
// small clients of different ids, the focus source hears it, the switcher settles it and the
// simulated keyboard receives exactly the profile switches the rules say, once each. Each test
// skips when its desktop's programs are not installed.
#include <fcntl.h>
#include <glob.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kbsim/sim_keyboard.h"
#include "kbsim/simulated_backend.h"
#include "persistence/user_data_folder.h"
#include "platform/focus/sway_focus_source.h"
#include "platform/focus/x11_focus_source.h"
#include "session/app_profile_switcher.h"
#include "session/headless_key_buttons.h"
#include "session/keyboard_session.h"
#include "support/child_process.h"
#include "support/quiet_session_view.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace vardex::session {
namespace {

using namespace std::chrono_literals;
using platform::focus::FocusedWindow;
using testing::ChildOptions;
using testing::ChildProcess;
using testing::HaveProgram;
using testing::RunProgram;

// The session's thread is the test's; the settle delay runs on the steady clock, checked at
// every pump.
class Harness final : public OwnerThread,
                      public SettleDelay,
                      public platform::focus::FocusListener {
 public:
  Harness() {
    link_.readTimeoutMs = 50;
    link_.writeTimeoutMs = 200;
    persistence::EnsureUserDataFolder(paths_);
    // The harness passes itself as the owner thread, so work the session posts waits in calls_
    // until the test pumps.
    session_ = std::make_unique<KeyboardSession>(KeyboardSessionContext{
        link_, model_, language_, *this, device::MonitorTiming{10ms, 10ms, 50ms}, 10ms, true});
    session_->AttachView(view_);
    switcher_ = std::make_unique<AppProfileSwitcher>(*session_, *this);
    // Profiles are counted from 0 in the code and from 1 in the recorded text: a switch to profile
    // 1 for AlphaTerm is noted as "AlphaTerm 2".
    switcher_->SetSwitchListener([this](int profile, const std::string& application) {
      switches.push_back(application + " " + std::to_string(profile + 1));
    });
    session_->Start();
  }
  // The order matters: the source stops first so that it reports no more focus changes, the
  // switcher goes next because it uses the session, and the session stops while the link, model
  // and view it refers to still exist.
  ~Harness() override {
    if (source_) source_->Stop();
    switcher_.reset();
    session_->Stop();
  }

  // Only queues the call, under the lock, so other threads may use it; the call itself runs later
  // on the test's thread, in Pump.
  void Post(std::function<void()> call) override {
    std::lock_guard<std::mutex> guard(mutex_);
    calls_.push_back(std::move(call));
  }
  // Arming again replaces the earlier deadline, so of several quick focus changes only the last
  // one's delay runs out.
  void Arm(std::chrono::milliseconds delay) override {
    due_ = std::chrono::steady_clock::now() + delay;
  }
  void Disarm() override { due_.reset(); }
  // The window is copied into the queued call, since the reference may be gone by the time Pump
  // runs it. Going through Post keeps the switcher on the test's thread.
  void FocusChanged(const FocusedWindow& window) override {
    Post([this, window] { switcher_->FocusChanged(window); });
  }

  // Empties the queue before looking at the deadline, so a focus change already waiting can move
  // or cancel the deadline before it is judged.
  void Pump() {
    for (;;) {
      std::function<void()> call;
      {
        // The lock covers only taking the call out. Running it under the lock would deadlock as
        // soon as the call posted another one.
        std::lock_guard<std::mutex> guard(mutex_);
        if (calls_.empty()) break;
        call = std::move(calls_.front());
        calls_.pop_front();
      }
      call();
    }
    if (due_ && std::chrono::steady_clock::now() >= *due_) {
      // Cleared before the call, so that a new deadline armed from within SettleElapsed is not
      // wiped.
      due_.reset();
      switcher_->SettleElapsed();
    }
  }
  template <typename Condition>
  bool PumpUntil(Condition condition, std::chrono::milliseconds limit = 8s) {
    // Pumping is part of each look at the condition: without it no posted call would run and no
    // settle delay would end, and the wait could only time out.
    return testing::WaitUntil(
        [&] {
          Pump();
          return condition();
        },
        limit);
  }
  // Keeps pumping for the whole period. The limit is one second longer, so the wait ends by its
  // condition and not by timing out.
  void PumpFor(std::chrono::milliseconds period) {
    const auto end = std::chrono::steady_clock::now() + period;
    PumpUntil([&] { return std::chrono::steady_clock::now() >= end; }, period + 1s);
  }
  // Being connected is not enough; the session must also be idle before a test goes on to cause
  // profile switches.
  bool Connected() {
    return PumpUntil([&] { return session_->Connected() && !session_->Busy(); });
  }

  // Starts following the source with rules: first id -> profile 2, second -> profile 3.
  bool Follow(std::unique_ptr<platform::focus::FocusSource> source, const std::string& first,
              const std::string& second) {
    AppRules rules;
    rules.enabled = true;
    // Rule profiles count from 0, so 1 and 2 here are profiles 2 and 3.
    rules.rules = {{first, 1, ""}, {second, 2, ""}};
    switcher_->SetRules(rules);
    // The rules are already set when the source starts, so the first window it reports is judged
    // by them. Keeping the source in the member lets the destructor stop it; a repeated call
    // replaces the one before.
    source_ = std::move(source);
    return source_->Start(*this);
  }
  // Counts from 0 and is read from the simulated keyboard's own storage, so it shows that the
  // switch reached the device and was not just noted on the host.
  int KeyboardProfile() const { return keyboard_->Storage().ActiveProfile(); }
  platform::focus::FocusSource& Source() { return *source_; }

  // Filled by the switch listener and read by the test without a lock, which holds as long as the
  // switcher is driven only from Pump.
  std::vector<std::string> switches;

 private:
  // Members are built in this order and destroyed in reverse: the paths need the folder, and the
  // link needs the keyboard.
  vardex::testing::TempFolder folder_;
  persistence::SettingsPaths paths_{folder_ / "install", folder_ / "data", folder_ / "config"};
  LanguageSession language_{paths_};
  // Shared with the backend behind the link, so the test can look into the same keyboard that the
  // session talks to.
  std::shared_ptr<kbsim::SimKeyboard> keyboard_ =
      std::make_shared<kbsim::SimKeyboard>(kbsim::kSimModel128);
  device::DeviceLink link_{std::make_shared<kbsim::SimulatedBackend>(keyboard_)};
  hostmodel::HostModel model_;
  testing::QuietSessionView view_;
  std::mutex mutex_;
  std::deque<std::function<void()>> calls_;
  // Empty when no settle delay is running.
  std::optional<std::chrono::steady_clock::time_point> due_;
  std::unique_ptr<KeyboardSession> session_;
  std::unique_ptr<AppProfileSwitcher> switcher_;
  std::unique_ptr<platform::focus::FocusSource> source_;
};

// Each look opens a connection of its own: look every 100 ms, so that a busy machine's display
// server is left time to map the clients.
bool HasWindowsWith(platform::focus::FocusSource& source, const std::vector<std::string>& ids) {
  std::this_thread::sleep_for(100ms);
  const auto windows = source.OpenWindows();
  for (const std::string& id : ids) {
    // A window may carry several ids and one match is enough, but each requested id must be found
    // on some window.
    const bool found = std::any_of(windows.begin(), windows.end(), [&](const FocusedWindow& w) {
      return std::find(w.ids.begin(), w.ids.end(), id) != w.ids.end();
    });
    if (!found) return false;
  }
  return true;
}

// --- X11: Xvfb, openbox, two xterms of their own class, focus moved by xdotool.

TEST(DesktopFocus, X11WindowManagerMovesTheFocus) {
  for (const char* program : {"Xvfb", "openbox", "xterm", "xdotool"}) {
    if (!HaveProgram(program)) GTEST_SKIP() << program << " is not installed";
  }
  // Xvfb chooses a free display itself and writes its number, ended by a newline, to the
  // descriptor named by -displayfd.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  ChildProcess server({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-nolisten", "tcp",
                       "-screen", "0", "640x480x24"});
  ::close(pipeFds[1]);
  // Collects the digits up to the newline, so 7 and a newline give display :7. The test has closed
  // its own write end, so if the server exits early the read ends and number stays empty, instead
  // of blocking for ever.
  std::string number;
  char c = 0;
  while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(pipeFds[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb gave no display";
  const std::string display = ":" + number;
  ChildOptions onDisplay;
  onDisplay.environment = {{"DISPLAY", display}};
  // The window manager with its defaults and no autostart (whose session services can keep it
  // from managing windows for seconds).
  vardex::testing::TempFolder emptyConfig;
  ChildOptions managerOptions = onDisplay;
  managerOptions.environment.push_back({"XDG_CONFIG_HOME", emptyConfig.Path().string()});
  managerOptions.environment.push_back({"XDG_CONFIG_DIRS", emptyConfig.Path().string()});
  ChildProcess manager({"openbox"}, managerOptions);
  // The clients start once the manager runs: a window mapped while it starts up may stay
  // unmanaged.
  struct Ignore final : platform::focus::FocusListener {
    void FocusChanged(const FocusedWindow&) override {}
  } ignore;
  // A source that starts is the sign that the manager is running. Each try makes a new probe and
  // stops it again.
  ASSERT_TRUE(testing::WaitUntil([&] {
    std::this_thread::sleep_for(50ms);
    auto probe = platform::focus::MakeX11FocusSource(display);
    const bool managed = probe->Start(ignore);
    probe->Stop();
    return managed;
  })) << "the window manager did not start";
  ChildProcess alpha({"xterm", "-class", "AlphaTerm", "-e", "sleep", "60"}, onDisplay);
  ChildProcess beta({"xterm", "-class", "BetaTerm", "-e", "sleep", "60"}, onDisplay);

  Harness harness;
  ASSERT_TRUE(harness.Connected());
  // This probe is never started; it serves only to list the open windows.
  auto probe = platform::focus::MakeX11FocusSource(display);
  ASSERT_TRUE(testing::WaitUntil(
      [&] {
        return HasWindowsWith(*probe, {"AlphaTerm", "BetaTerm"});
      },
      10s));
  const auto activate = [&](const char* windowClass) {
    // With --sync, xdotool returns only after the window has become active, so its exit code tells
    // whether the focus really moved.
    return RunProgram({"xdotool", "search", "--class", windowClass, "windowactivate", "--sync"},
                      onDisplay);
  };
  // AlphaTerm gets the focus before anyone listens, so the first switch has to come from the
  // window already focused when the source starts.
  ASSERT_EQ(activate("AlphaTerm"), 0);
  // The window manager says it supports _NET_ACTIVE_WINDOW once it runs.
  std::unique_ptr<platform::focus::FocusSource> source;
  ASSERT_TRUE(testing::WaitUntil([&] {
    std::this_thread::sleep_for(50ms);
    // Follow takes ownership of the source, even when starting it fails, so each try needs a new
    // one.
    source = platform::focus::MakeX11FocusSource(display);
    return harness.Follow(std::move(source), "AlphaTerm", "BetaTerm");
  }));
  // Each switch is awaited before the focus moves on; a faster move could replace a window that
  // has not settled yet, and its switch would never be recorded.
  ASSERT_TRUE(harness.PumpUntil([&] { return harness.switches.size() == 1; }));
  ASSERT_EQ(activate("BetaTerm"), 0);
  ASSERT_TRUE(harness.PumpUntil([&] { return harness.switches.size() == 2; }));
  ASSERT_EQ(activate("AlphaTerm"), 0);
  ASSERT_TRUE(harness.PumpUntil([&] { return harness.switches.size() == 3; }));
  harness.PumpFor(700ms);  // nothing more comes

  EXPECT_EQ(harness.switches,
            (std::vector<std::string>{"AlphaTerm 2", "BetaTerm 3", "AlphaTerm 2"}));
  // Profile 1 counted from 0 is the 2 in the last recorded switch.
  EXPECT_EQ(harness.KeyboardProfile(), 1);
}

// --- sway, headless: two foot terminals of their own app_id, focus moved by swaymsg. sway
// refuses to run as root, so under root the compositor and its clients run as nobody.

TEST(DesktopFocus, SwayMovesTheFocus) {
  for (const char* program : {"sway", "swaymsg", "foot"}) {
    if (!HaveProgram(program)) GTEST_SKIP() << program << " is not installed";
  }
  vardex::testing::TempFolder runtime;
  ChildOptions options;
  // The uid the compositor will run under; it is needed again below to make the sway focus
  // sources.
  uid_t owner = ::getuid();
  if (owner == 0) {
    owner = 65534;
    options.user = owner;
    options.group = 65534;
    // The folder belongs to root at this point, and nobody must be able to create sockets in it.
    // This has to happen before sway starts.
    ASSERT_EQ(::chown(runtime.Path().c_str(), owner, 65534), 0);
  }
  ::chmod(runtime.Path().c_str(), 0700);
  const std::string folder = runtime.Path().string();
  // WAYLAND_DISPLAY must stay the last entry: the compositor's copy drops it with pop_back, and
  // the clients' value is filled in later through back().
  options.environment = {{"XDG_RUNTIME_DIR", folder},  {"HOME", folder},
                         {"WLR_BACKENDS", "headless"}, {"WLR_LIBINPUT_NO_DEVICES", "1"},
                         {"WLR_RENDERER", "pixman"},   {"WAYLAND_DISPLAY", "wayland-vt"}};
  const std::string config = folder + "/config";
  {
    std::FILE* file = std::fopen(config.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("xwayland disable\n", file);
    std::fclose(file);
  }
  ChildOptions compositorOptions = options;
  compositorOptions.environment.pop_back();  // sway picks its own display name
  ChildProcess compositor({"sway", "-c", config}, compositorOptions);

  std::string socket;
  std::string waylandDisplay;
  // Sway chooses the names of both its sockets, so they are searched for by pattern. Both must be
  // there: the first serves swaymsg and the focus source, the second the terminals.
  ASSERT_TRUE(testing::WaitUntil([&] {
    glob_t found{};
    if (::glob((folder + "/sway-ipc.*.sock").c_str(), 0, nullptr, &found) == 0)
      socket = found.gl_pathv[0];
    globfree(&found);
    // The pattern must end in a digit, which finds a socket such as wayland-1 but not the lock
    // file wayland-1.lock beside it.
    glob_t displays{};
    if (::glob((folder + "/wayland-*[0-9]").c_str(), 0, nullptr, &displays) == 0)
      waylandDisplay = std::filesystem::path(displays.gl_pathv[0]).filename();
    globfree(&displays);
    return !socket.empty() && !waylandDisplay.empty();
  })) << "sway did not start";
  // Replaces the placeholder with the display sway really opened, before the terminals start.
  options.environment.back().second = waylandDisplay;
  ChildProcess alpha({"foot", "--app-id=alpha.one", "sleep", "60"}, options);
  ChildProcess beta({"foot", "--app-id=beta.two", "sleep", "60"}, options);

  Harness harness;
  ASSERT_TRUE(harness.Connected());
  auto probe = platform::focus::MakeSwayFocusSource(socket, owner);
  // Both terminals must be mapped first, since a focus command for an app_id without a window
  // would fail.
  ASSERT_TRUE(testing::WaitUntil(
      [&] {
        return HasWindowsWith(*probe, {"alpha.one", "beta.two"});
      },
      10s));
  const auto focus = [&](const std::string& appId) {
    return RunProgram({"swaymsg", "-s", socket, "[app_id=\"" + appId + "\"] focus"}, options);
  };
  // Both terminals have just opened and either may hold the focus, so it is set explicitly;
  // otherwise the first recorded switch could be beta.two's.
  ASSERT_EQ(focus("alpha.one"), 0);
  ASSERT_TRUE(
      harness.Follow(platform::focus::MakeSwayFocusSource(socket, owner), "alpha.one", "beta.two"));
  ASSERT_TRUE(harness.PumpUntil([&] { return harness.switches.size() == 1; }));
  ASSERT_EQ(focus("beta.two"), 0);
  ASSERT_TRUE(harness.PumpUntil([&] { return harness.switches.size() == 2; }));
  ASSERT_EQ(focus("alpha.one"), 0);
  ASSERT_TRUE(harness.PumpUntil([&] { return harness.switches.size() == 3; }));
  // Leaves time for a late or repeated switch to show up, which would break the exact comparison
  // below.
  harness.PumpFor(700ms);

  EXPECT_EQ(harness.switches,
            (std::vector<std::string>{"alpha.one 2", "beta.two 3", "alpha.one 2"}));
  EXPECT_EQ(harness.KeyboardProfile(), 1);
}

}  // namespace
}  // namespace vardex::session
