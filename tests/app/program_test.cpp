// The vardex-tolmar program itself, in a temporary home with a simulated keyboard on a temporary
// virtual HID bus: the switches against a running instance, decided before any window exists.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <thread>

#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;

// Sanitizer builds run the program 10 to 20 times slower: every deadline below is scaled by this.
// A deadline only bounds a wait on a condition, so a generous one costs nothing when all is well.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 20;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
constexpr int kSlowdown = 20;
#else
constexpr int kSlowdown = 1;
#endif
#else
constexpr int kSlowdown = 1;
#endif
constexpr int kStartMs = 5000 * kSlowdown;
constexpr int kEndMs = 10000 * kSlowdown;
constexpr std::chrono::milliseconds kReadyLimit = 10s * kSlowdown;

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() {
    for (const char* folder : {"run", "bus", "data", "config"})
      std::filesystem::create_directory(home_.Path() / folder);
    ::chmod((home_.Path() / "run").c_str(), 0700);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const auto at = [&](const char* folder) {
      return QString::fromStdString((home_.Path() / folder).string());
    };
    environment.insert("HOME", at(""));
    environment.insert("XDG_RUNTIME_DIR", at("run"));
    environment.insert("XDG_DATA_HOME", at("data"));
    environment.insert("XDG_CONFIG_HOME", at("config"));
    environment.insert("VARDEX_VHID_DIR", at("bus"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment_ = environment;
    keyboard_.start(QStringLiteral(VARDEX_KBSIM_PROGRAM),
                    {"--bus", at("bus"), "--model", "320f:5000"});
    keyboard_.waitForStarted(kStartMs);
  }
  ~ProgramTest() override {
    keyboard_.terminate();
    keyboard_.waitForFinished(5000);
  }

  std::unique_ptr<QProcess> Start(const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment_);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(VARDEX_TOLMAR_PROGRAM), arguments);
    EXPECT_TRUE(process->waitForStarted(kStartMs));
    return process;
  }
  // Runs to its end; the exit code, or -1 when it did not end in time.
  int Run(const QStringList& arguments) {
    auto process = Start(arguments);
    if (!process->waitForFinished(kEndMs)) {
      process->kill();
      process->waitForFinished();
      return -1;
    }
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
  }
  bool Listening() {
    return std::filesystem::exists(home_.Path() / "run" / "vardex-tolmar" / "NARVEL08.sock");
  }
  // The instance has ended with exit code 0.
  static bool EndedCleanly(QProcess& process) {
    return process.waitForFinished(kEndMs) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
  }

  vardex::testing::TempFolder home_{"vt-"};
  QProcessEnvironment environment_;
  QProcess keyboard_;
};

// A second start hands over (the running instance opens its window) and ends; "/Start" then "/Kill"
// ends the running instance and this process; "/Kill" without an instance starts normally, and a
// later "/kill" ends it.
TEST_F(ProgramTest, SecondStartAndKillWithAndWithoutARunningInstance) {
  ASSERT_TRUE(vardex::testing::WaitUntil(
      [&] {
        for (const auto& entry : std::filesystem::directory_iterator(home_.Path() / "bus"))
          if (entry.path().extension() == ".sock") return true;
        return false;
      },
      kReadyLimit));
  auto first = Start({});
  // Connected once the read-back has written the profile cache (without the keyboard, the
  // second start would get the no-device message box, which waits for a person).
  ASSERT_TRUE(vardex::testing::WaitUntil(
      [&] {
        return std::filesystem::exists(home_.Path() / "data" / "Vardex Tolmar" / "$Profile0");
      },
      kReadyLimit));
  ASSERT_TRUE(vardex::testing::WaitUntil([&] { return Listening(); }, kReadyLimit));
  std::this_thread::sleep_for(200ms * kSlowdown);
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_EQ(Run({"/Start", "/Kill"}), 0);
  EXPECT_TRUE(EndedCleanly(*first));

  auto killer = Start({"/KILL"});
  ASSERT_TRUE(vardex::testing::WaitUntil([&] { return Listening(); }, kReadyLimit));
  EXPECT_FALSE(killer->waitForFinished(300 * kSlowdown));  // it became the instance
  EXPECT_EQ(Run({"/kill"}), 0);
  EXPECT_TRUE(EndedCleanly(*killer));
}

// Without a display (none at all, or a Wayland session the program cannot reach) it says so on
// stderr and ends with 1; it does not abort.
TEST_F(ProgramTest, NoUsableDisplayEndsWithOneAndSaysSo) {
  struct Case {
    const char* what;
    const char* waylandDisplay;  // null: none
  };
  for (const Case& c : {Case{"no display", nullptr}, Case{"unreachable Wayland", "vt-none-0"}}) {
    QProcessEnvironment environment = environment_;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
      environment.remove(QString::fromLatin1(name));
    if (c.waylandDisplay != nullptr) environment.insert("WAYLAND_DISPLAY", c.waylandDisplay);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VARDEX_TOLMAR_PROGRAM), {"/Start"});
    ASSERT_TRUE(process.waitForFinished(kEndMs)) << c.what;
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.what;
    EXPECT_EQ(process.exitCode(), 1) << c.what;
    EXPECT_TRUE(process.readAllStandardError().contains("no usable display")) << c.what;
  }
}

TEST_F(ProgramTest, HelpAndVersionPrintAndEnd) {
  EXPECT_EQ(Run({"-h"}), 0);
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_FALSE(Listening());
}

}  // namespace
