// The real program against the simulated keyboard on a temporary virtual bus, with a recording
// notification service on a private session bus: what it announces, that it stays alone, and
// that it ends with the tray utility (or on SIGTERM when started by hand).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kbsim/control_channel.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vardex::testing::WaitUntil;

// A child process, killed and reaped when the object goes if it still runs.
class Child {
 public:
  // stderrPath: where its stderr goes instead of the test's (dbus-daemon warns about limits it
  // may not raise).
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
        const std::string& stderrPath = "") {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const auto& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (!stderrPath.empty()) {
      ::posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    if (::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid_ = -1;
    ::posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (pid_ <= 0 || status_) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }
  void Signal(int signal) const { ::kill(pid_, signal); }
  // The exit code once it ended within limit (128 + signal for a killed one); nullopt while it
  // still runs.
  std::optional<int> Exit(std::chrono::milliseconds limit = 10s) {
    WaitUntil(
        [&] {
          int status = 0;
          if (!status_ && ::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
          return status_.has_value();
        },
        limit);
    if (!status_) return std::nullopt;
    return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : 128 + WTERMSIG(*status_);
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

struct Record {
  std::string id, replaces, app, icon, summary, body, category, timeout, desktopEntry;
};

class DuvizoduRun : public ::testing::Test {
 protected:
  void SetUp() override {
    StartBusKeyboardAndTray();
    if (!IsSkipped() && !HasFatalFailure()) StartRecorder();
  }

  void StartBusKeyboardAndTray() {
    if (::access(kDbusDaemon, X_OK) != 0) GTEST_SKIP() << kDbusDaemon << " is not installed";
    ASSERT_FALSE(top_.Path().empty());
    for (const char* folder : {"bus", "run", "home"}) fs::create_directory(top_ / folder);
    fs::permissions(top_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    busAddress_ = "unix:path=" + (top_ / "dbus").string();
    dbus_.emplace(
        std::vector<std::string>{kDbusDaemon, "--session", "--nofork", "--address=" + busAddress_},
        Environment({}), "/dev/null");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(top_ / "dbus"); }));
    keyboard_.emplace(std::vector<std::string>{VARDEX_KBSIM, "--bus", (top_ / "bus").string(),
                                               "--model", "0c45:5004", "--control", Control()},
                      Environment({}));
    ASSERT_TRUE(WaitUntil([&] {
      if (!fs::exists(Control())) return false;
      for (const auto& entry : fs::directory_iterator(top_ / "bus")) {
        if (entry.path().string().ends_with("if1.sock")) return true;
      }
      return false;
    }));
    // The tray utility as the companion sees it: a process named vardex-tolmar.
    fs::create_symlink(kSleep, top_ / "vardex-tolmar");
    tray_.emplace(std::vector<std::string>{(top_ / "vardex-tolmar").string(), "600"},
                  Environment({}));
  }

  // The notification service; mute: one that takes the calls and never answers.
  void StartRecorder(bool mute = false) {
    std::vector<std::string> argv{VARDEX_NOTIFICATION_RECORDER, Records().string()};
    if (mute) argv.push_back("--mute");
    recorder_.emplace(argv, Environment({"DBUS_SESSION_BUS_ADDRESS=" + busAddress_}));
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(Records()); }));
  }

  // The test's environment without what the programs are given below, plus extra.
  std::vector<std::string> Environment(const std::vector<std::string>& extra) const {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry(*e);
      if (entry.starts_with("DBUS_") || entry.starts_with("XDG_") || entry.starts_with("VARDEX_") ||
          entry.starts_with("HOME=")) {
        continue;
      }
      env.push_back(entry);
    }
    env.push_back("XDG_DATA_HOME=" + (top_ / "home" / "data").string());
    env.push_back("XDG_CONFIG_HOME=" + (top_ / "home" / "config").string());
    env.push_back("HOME=" + (top_ / "home").string());
    env.push_back("XDG_RUNTIME_DIR=" + (top_ / "run").string());
    env.push_back("VARDEX_VHID_DIR=" + (top_ / "bus").string());
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
  }

  std::vector<std::string> CompanionEnvironment() const {
    return Environment({"DBUS_SESSION_BUS_ADDRESS=" + busAddress_,
                        "VARDEX_TRAY_PID=" + std::to_string(tray_->Pid())});
  }

  fs::path Records() const { return top_ / "notifications"; }
  fs::path Log() const { return top_ / "stderr"; }
  std::string Logged() const {
    std::ifstream in(Log());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Unplugs and replugs the keyboard until the companion's stderr holds line: announcements made
  // before it watches reach nobody.
  bool ReplugUntilLogged(const std::string& line) const {
    return WaitUntil(
        [&] {
          Ctl("unplug");
          Ctl("replug");
          return WaitUntil([&] { return Logged().find(line) != std::string::npos; }, 300ms);
        },
        20s);
  }
  std::string Control() const { return (top_ / "ctl").string(); }

  std::vector<Record> Recorded() const {
    std::vector<Record> records;
    std::ifstream in(Records());
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      Record r;
      for (std::string* field : {&r.id, &r.replaces, &r.app, &r.icon, &r.summary, &r.body,
                                 &r.category, &r.timeout, &r.desktopEntry}) {
        std::getline(fields, *field, '\t');
      }
      records.push_back(r);
    }
    return records;
  }

  std::string Ctl(const std::string& request) const {
    return vardex::kbsim::SendControlRequest(Control(), request);
  }

  // Sends request until a notification with summary is recorded: the companion starts reading
  // at a moment the test cannot see, and a report sent before that reaches nobody.
  bool RequestUntilAnnounced(const std::string& request, const std::string& summary) const {
    return WaitUntil(
        [&] {
          Ctl(request);
          return WaitUntil(
              [&] {
                const auto records = Recorded();
                return !records.empty() && records.back().summary == summary;
              },
              300ms);
        },
        20s);
  }

  bool LastSummaryBecomes(const std::string& summary) const {
    return WaitUntil(
        [&] {
          const auto records = Recorded();
          return !records.empty() && records.back().summary == summary;
        },
        20s);
  }

  static constexpr const char* kDbusDaemon = "/usr/bin/dbus-daemon";
  static constexpr const char* kSleep = "/bin/sleep";
  vardex::testing::TempFolder top_{"duv-"};  // short: socket paths live in it
  std::string busAddress_;
  std::optional<Child> dbus_, recorder_, keyboard_, tray_;
};

TEST_F(DuvizoduRun, AnnouncesSwitchesRemovalAndArrivalAloneAndEndsWithTheTray) {
  Child companion({VARDEX_DUVIZODU}, CompanionEnvironment());

  ASSERT_TRUE(RequestUntilAnnounced("profile 1", "Profile 2"));
  const std::vector<Record> first = Recorded();
  // The keyboard was there from the start: no arrival bubble, only the switch.
  ASSERT_EQ(first.front().summary, "Profile 2");
  EXPECT_EQ(first.front().replaces, "0");
  EXPECT_EQ(first.front().app, "Vardex Tolmar");
  EXPECT_EQ(first.front().icon, "vardex-tolmar");
  EXPECT_EQ(first.front().body, "The keyboard switched to this on-board profile.");
  EXPECT_EQ(first.front().category, "device");
  EXPECT_EQ(first.front().timeout, "4000");
  EXPECT_EQ(first.front().desktopEntry, "vardex-tolmar");

  // A second copy for this user ends at once and announces nothing.
  Child second({VARDEX_DUVIZODU}, CompanionEnvironment());
  EXPECT_EQ(second.Exit(), 0);

  ASSERT_TRUE(RequestUntilAnnounced("profile 2", "Profile 3"));
  ASSERT_EQ(Ctl("unplug").substr(0, 2), "ok");
  ASSERT_TRUE(LastSummaryBecomes("Keyboard disconnected"));
  EXPECT_EQ(Recorded().back().body, "No Vardex Tolmar keyboard is connected.");
  EXPECT_EQ(Recorded().back().category, "device.removed");
  ASSERT_EQ(Ctl("replug").substr(0, 2), "ok");
  ASSERT_TRUE(LastSummaryBecomes("Keyboard connected"));

  // Every bubble after the first replaced the one bubble of ours.
  for (const Record& r : Recorded()) EXPECT_EQ(r.id, first.front().id) << r.summary;

  tray_->Signal(SIGKILL);
  EXPECT_EQ(tray_->Exit(), 128 + SIGKILL);
  EXPECT_EQ(companion.Exit(), 0);
}

TEST_F(DuvizoduRun, ByHandItRunsUntilSigtermAndBesideAnotherProgramItEndsAtOnce) {
  // Started by hand, without a session bus: it runs (quietly) until told to stop.
  Child byHand({VARDEX_DUVIZODU}, Environment({}));
  ASSERT_EQ(Ctl("unplug").substr(0, 2), "ok");
  ASSERT_EQ(Ctl("replug").substr(0, 2), "ok");
  EXPECT_EQ(byHand.Exit(300ms), std::nullopt);
  byHand.Signal(SIGTERM);
  EXPECT_EQ(byHand.Exit(), 0);

  // A pid that is not the tray utility's (reused, or never was): nothing to accompany.
  Child besideOther({VARDEX_DUVIZODU},
                    Environment({"DBUS_SESSION_BUS_ADDRESS=" + busAddress_,
                                 "VARDEX_TRAY_PID=" + std::to_string(recorder_->Pid())}));
  EXPECT_EQ(besideOther.Exit(), 0);
  EXPECT_TRUE(Recorded().empty());
}

// The bus and the keyboard, but no notification service yet.
class DuvizoduRunWithoutService : public DuvizoduRun {
 protected:
  void SetUp() override { StartBusKeyboardAndTray(); }
};

TEST_F(DuvizoduRunWithoutService, FailedBubblesAreLoggedWithVerboseAndHoldUpNoLaterOne) {
  // A session bus that is configured but not there: every bubble fails at the connection.
  Child noBus({VARDEX_DUVIZODU, "--verbose"},
              Environment({"DBUS_SESSION_BUS_ADDRESS=unix:path=" + (top_ / "no-bus").string(),
                           "VARDEX_TRAY_PID=" + std::to_string(tray_->Pid())}),
              Log().string());
  EXPECT_TRUE(ReplugUntilLogged("vardex.ui: no session bus for notifications: ")) << Logged();
  noBus.Signal(SIGTERM);
  EXPECT_EQ(noBus.Exit(), 0);

  // The bus without the service: the calls fail, and once the service comes the next bubble
  // shows, as a new one.
  Child companion({VARDEX_DUVIZODU, "--verbose"}, CompanionEnvironment(), Log().string());
  EXPECT_TRUE(
      ReplugUntilLogged("vardex.ui: org.freedesktop.Notifications did not show the notification: "))
      << Logged();
  StartRecorder();
  ASSERT_TRUE(RequestUntilAnnounced("profile 1", "Profile 2"));
  EXPECT_EQ(Recorded().front().replaces, "0");
  companion.Signal(SIGTERM);
  EXPECT_EQ(companion.Exit(), 0);
}

TEST_F(DuvizoduRunWithoutService, AServiceThatNeverAnswersHoldsUpNeitherTheNextBubbleNorTheEnd) {
  StartRecorder(/*mute=*/true);
  Child companion({VARDEX_DUVIZODU}, CompanionEnvironment());
  ASSERT_TRUE(RequestUntilAnnounced("profile 1", "Profile 2"));
  // Waits for the unanswered call, which is given up after a while.
  ASSERT_EQ(Ctl("profile 2").substr(0, 2), "ok");
  ASSERT_TRUE(LastSummaryBecomes("Profile 3"));
  EXPECT_EQ(Recorded().back().replaces, "0");
  // Ends at once with a call in flight and another waiting.
  ASSERT_EQ(Ctl("profile 0").substr(0, 2), "ok");
  companion.Signal(SIGTERM);
  EXPECT_EQ(companion.Exit(2s), 0);
}

TEST(DuvizoduSwitches, HelpAndVersionPrintAndEnd) {
  for (const char* option : {"--help", "--version"}) {
    Child run({VARDEX_DUVIZODU, option}, {"PATH=/usr/bin:/bin"});
    EXPECT_EQ(run.Exit(), 0) << option;
  }
}

}  // namespace
