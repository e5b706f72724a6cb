// A process saving a profile file is killed at random moments; the file on disk must always be
// the complete old file or the complete new one.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "persistence/profile_file.h"
#include "support/temp_folder.h"

namespace vardex::persistence {
namespace {

namespace hm = hostmodel;
using vardex::testing::ReadBytes;
using vardex::testing::TempFolder;

// A large model (20 macros of 4000 steps, about 650 kB) whose contents depend on seed.
void FillLargeModel(hm::HostModel& model, uint16_t seed) {
  std::vector<hm::MacroRecord> macros;
  for (uint16_t id = 1; id <= 20; ++id) {
    hm::MacroRecord macro{u"Macro", 1, 0, id, {}};
    macro.steps.assign(hm::kMacroMaxSteps,
                       hm::MacroAction{seed, static_cast<uint16_t>(id + seed), 0});
    macros.push_back(std::move(macro));
  }
  model.macros.Install(std::move(macros));
  model.table.SetRecord(0, 1, hm::KeyAssignment{6, 0, 0, 0, 0});
  model.strings.SetText(hm::RecordNumber(0, 1),
                        std::u16string(1000, static_cast<char16_t>(u'a' + seed)));
}

TEST(ProfileKill, FileIsAlwaysTheOldOrTheNewOne) {
  TempFolder folder;
  const auto file = folder / "victim.zpr";
  hm::HostModel oldModel;
  hm::HostModel newModel;
  FillLargeModel(oldModel, 1);
  FillLargeModel(newModel, 2);
  ASSERT_EQ(SaveProfileFile(newModel, folder / "new.zpr"), 1);
  ASSERT_EQ(SaveProfileFile(oldModel, file), 1);
  const std::string oldBytes = ReadBytes(file);
  const std::string newBytes = ReadBytes(folder / "new.zpr");
  ASSERT_NE(oldBytes, newBytes);

  // Each round the child saves new, old, new, ... for ever and reports every finished save on a
  // pipe. The kill comes at a random moment up to two save times after its first save finished,
  // so it lands in the second or the third save and either outcome must show up over the rounds.
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> saves(0.0, 2.0);
  int sawOld = 0;
  int sawNew = 0;
  for (int round = 0; round < 40; ++round) {
    int finished[2];
    ASSERT_EQ(::pipe(finished), 0);
    const auto forked = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(finished[0]);
      for (int i = 0;; ++i) {
        SaveProfileFile(i % 2 ? oldModel : newModel, file);
        if (::write(finished[1], "s", 1) != 1) ::_exit(1);
      }
    }
    ::close(finished[1]);
    pollfd firstSave{finished[0], POLLIN, 0};
    const bool saved = ::poll(&firstSave, 1, 10000) == 1;
    const auto saveTime = std::chrono::steady_clock::now() - forked;
    if (saved) {
      std::this_thread::sleep_for(
          std::chrono::duration_cast<std::chrono::microseconds>(saveTime * saves(random)));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(finished[0]);
    ASSERT_TRUE(saved) << "round " << round << ": the first save did not finish";
    const std::string now = ReadBytes(file);
    ASSERT_TRUE(now == oldBytes || now == newBytes)
        << "round " << round << ": " << now.size() << " bytes";
    (now == oldBytes ? sawOld : sawNew)++;
  }
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
  // Temporary files of killed savers may remain; they never take the target's name.
}

}  // namespace
}  // namespace vardex::persistence
