// The decisions taken before the companion starts watching: whose process it follows, and
// whether it is the user's only companion.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "duvizodu/companion_folders.h"
#include "duvizodu/companion_lock.h"
#include "duvizodu/tray_process.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace vardex::duvizodu {
namespace {

TEST(PlanTrayWatch, FollowsOnlyARunningTrayUtility) {
  const std::map<pid_t, std::string> processes{{100, "vardex-tolmar"}, {200, "bash"}};
  const ProcessNameLookup nameOf = [&](pid_t pid) -> std::optional<std::string> {
    const auto it = processes.find(pid);
    if (it == processes.end()) return std::nullopt;
    return it->second;
  };
  struct Case {
    const char* value;
    TrayWatchPlan plan;
  };
  const std::vector<Case> cases{
      {nullptr, {TrayWatchKind::RunUntilSignal, 0}},  // started by hand
      {"", {TrayWatchKind::RunUntilSignal, 0}},
      {"100", {TrayWatchKind::Watch, 100}},
      {"200", {TrayWatchKind::EndNow, 200}},  // the pid was reused by another program
      {"300", {TrayWatchKind::EndNow, 300}},  // the tray utility is already gone
      {"0", {TrayWatchKind::Malformed, 0}},
      {"-100", {TrayWatchKind::Malformed, 0}},
      {"100 ", {TrayWatchKind::Malformed, 0}},
      {"0x64", {TrayWatchKind::Malformed, 0}},
      {"tray", {TrayWatchKind::Malformed, 0}},
      {"99999999999999999999", {TrayWatchKind::Malformed, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlanTrayWatch(c.value, nameOf), c.plan) << (c.value ? c.value : "(unset)");
  }
}

TEST(TrayProcess, NamesProcessesAndSeesTheirEnd) {
  // comm is the executable's name cut to 15 characters.
  EXPECT_EQ(ProcessName(::getpid()), std::string("duvizodu_tests"));
  EXPECT_FALSE(TrayProcessRuns(::getpid()));

  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char byte;
    (void)!::read(gate[0], &byte, 1);
    ::_exit(0);
  }
  const platform::os::UniqueFd pidFd = OpenPidFd(child);
  EXPECT_FALSE(ProcessEnded(child));
  ASSERT_EQ(::write(gate[1], "x", 1), 1);
  if (pidFd.Valid()) {
    pollfd watched{pidFd.Get(), POLLIN, 0};
    EXPECT_EQ(::poll(&watched, 1, 10000), 1);  // readable once it ended
  }
  // Ended but not reaped: its /proc entry stays, yet it no longer runs.
  EXPECT_TRUE(testing::WaitUntil([&] { return ProcessEnded(child); }));
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(ProcessEnded(child));
  EXPECT_EQ(ProcessName(child), std::nullopt);
  ::close(gate[0]);
  ::close(gate[1]);
}

TEST(CompanionLock, OnePerUserAndNeverSilentForLackOfAFolder) {
  testing::TempFolder folder("duvizodu-");
  ASSERT_FALSE(folder.Path().empty());
  {
    CompanionLock first = ClaimCompanionLock(folder.Path());
    EXPECT_EQ(first.verdict, LockVerdict::Run);
    EXPECT_TRUE(std::filesystem::exists(folder / kLockFileName));
    EXPECT_EQ(ClaimCompanionLock(folder.Path()).verdict, LockVerdict::ExitAtOnce);
  }
  // The first one ended: the next start runs.
  EXPECT_EQ(ClaimCompanionLock(folder.Path()).verdict, LockVerdict::Run);
  EXPECT_EQ(ClaimCompanionLock(std::nullopt).verdict, LockVerdict::RunWithoutLock);
  EXPECT_EQ(ClaimCompanionLock(folder / "missing").verdict, LockVerdict::RunWithoutLock);
}

TEST(CompanionInstallationFolder, BuildTreeInstalledTreeAndNeither) {
  testing::TempFolder root("duvizodu-");
  ASSERT_FALSE(root.Path().empty());
  namespace fs = std::filesystem;
  // A build tree: the language file beside the programs.
  const fs::path bin = root / "build" / "bin";
  fs::create_directories(bin);
  testing::WriteBytes(bin / "Lang0409.ini", "");
  EXPECT_EQ(CompanionInstallationFolder(bin), bin);
  // Installed: the companion in libexec/vardex-tolmar/, the data in share/vardex-tolmar/; a
  // libexec/vardex-tolmar/ without data must not count as the installation folder.
  const fs::path prefix = root / "usr";
  const fs::path libexec = prefix / "libexec" / "vardex-tolmar";
  const fs::path share = prefix / "share" / "vardex-tolmar";
  fs::create_directories(libexec);
  fs::create_directories(share / "Skins");
  EXPECT_EQ(CompanionInstallationFolder(libexec), share);
  // Beside the tray utility in an installed bin/.
  fs::create_directories(prefix / "bin");
  EXPECT_EQ(CompanionInstallationFolder(prefix / "bin"), share);
  // Nothing anywhere: the tray utility's rule names where it would be.
  const fs::path lone = root / "lone" / "bin";
  fs::create_directories(lone);
  EXPECT_EQ(CompanionInstallationFolder(lone), root / "lone" / "share" / "vardex-tolmar");
}

}  // namespace
}  // namespace vardex::duvizodu
