// The whole-configuration transfers without windows: a backup never stands on doubtful data, and
// a failed write says whether the keyboard refused it or whether its outcome is unknown.
#include "session/profile_transfers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "device/keyboard_hold.h"
#include "devicemodel/sim_connection.h"
#include "kbsim/sim_frame.h"
#include "persistence/profile_file.h"
#include "session/language_session.h"
#include "support/temp_folder.h"

namespace vardex::session {
namespace {

namespace fs = std::filesystem;

class ProfileTransfersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sim_.connected); }

  testing::TempFolder folder_;
  LanguageSession languages_{
      persistence::SettingsPaths{folder_ / "install", folder_ / "data", folder_ / "config"}};
  testing::SimConnection sim_;
  testing::RecordingMessages messages_;
};

// After the connection's default key map read failed, the key maps cannot be told apart from the
// keys' own functions: the command line's backup and the windows' backup (of the host model read
// at that connection) both refuse and write nothing, not even over an existing file.
TEST_F(ProfileTransfersTest, BackupsRefuseWithoutTheKeyboardsDefaultKeyMap) {
  const fs::path kept = folder_ / "kept.zpr";
  ASSERT_EQ(BackupKeyboard(sim_.link, sim_.app, languages_, kept), BackupResult::Written);
  const std::string before = testing::ReadBytes(kept);

  sim_.link.ForgetDefaultKeyMapRead();
  hostmodel::HostModel model;
  EXPECT_EQ(BackupKeyboard(sim_.link, sim_.app, languages_, folder_ / "new.zpr"),
            BackupResult::NoDefaultKeyMap);
  EXPECT_EQ(BackupKeyboard(sim_.link, sim_.app, languages_, kept), BackupResult::NoDefaultKeyMap);
  EXPECT_EQ(BackupHostModel(sim_.link, model, folder_ / "model.zpr"),
            BackupResult::NoDefaultKeyMap);
  EXPECT_FALSE(fs::exists(folder_ / "new.zpr"));
  EXPECT_FALSE(fs::exists(folder_ / "model.zpr"));
  EXPECT_EQ(testing::ReadBytes(kept), before);
}

// A write whose reply never came may have been taken; one the keyboard refused was not; and a
// keyboard another program keeps is not written at all.
TEST_F(ProfileTransfersTest, AFailedWriteSaysWhetherTheKeyboardMayHaveTakenIt) {
  const fs::path file = folder_ / "backup.zpr";
  ASSERT_EQ(BackupKeyboard(sim_.link, sim_.app, languages_, file), BackupResult::Written);
  sim_.link.readTimeoutMs = 5;

  sim_.keyboard->DropReplies(kbsim::kEveryTime);
  EXPECT_EQ(RestoreProfileFile(sim_.link, sim_.app, file, languages_, messages_),
            RestoreResult::Unconfirmed);
  sim_.keyboard->ClearFaults();
  sim_.keyboard->ForceStatus(kbsim::kStatusError, kbsim::kEveryTime);
  EXPECT_EQ(RestoreProfileFile(sim_.link, sim_.app, file, languages_, messages_),
            RestoreResult::NotTaken);
  sim_.keyboard->ClearFaults();

  // Someone else holds the keyboard (another thread of the program stands in for another
  // program): nothing is written, and the answer says why.
  std::promise<void> held;
  std::promise<void> done;
  std::thread holder([&] {
    const device::KeyboardHold hold(sim_.link);
    held.set_value();
    done.get_future().wait();
  });
  held.get_future().wait();
  sim_.link.holdWaitMs = 20;
  sim_.keyboard->ResetStats();
  EXPECT_EQ(RestoreProfileFile(sim_.link, sim_.app, file, languages_, messages_),
            RestoreResult::Busy);
  EXPECT_EQ(RestoreDefaults(sim_.link, sim_.app, 1, false, languages_, messages_).step,
            DefaultsResult::Busy);
  EXPECT_EQ(sim_.keyboard->Stats().framesReceived, 0u);
  done.set_value();
  holder.join();
}

}  // namespace
}  // namespace vardex::session
