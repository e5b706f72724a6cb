#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "platform/os/atomic_file.h"
#include "platform/os/file_read.h"
#include "platform/os/unique_fd.h"
#include "support/temp_folder.h"

namespace vardex::platform::os {
namespace {

namespace fs = std::filesystem;
using vardex::testing::ReadBytes;
using vardex::testing::TempFolder;
using vardex::testing::WriteBytes;

// Names of the temporary files a save leaves or sweeps, in folder.
std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".vardex-")) names.push_back(name);
  }
  return names;
}

TEST(AtomicFileTest, SavingSweepsAwayOnlyStaleTemporariesOfTheSameFile) {
  TempFolder folder;
  const auto stale = folder / ".a.zpr.deadbeef0001.tmp";
  const auto fresh = folder / ".a.zpr.deadbeef0002.tmp";
  const auto other = folder / ".b.zpr.deadbeef0003.tmp";
  for (const auto& p : {stale, fresh, other}) WriteBytes(p, "half a file");
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
  std::filesystem::last_write_time(stale, old);
  std::filesystem::last_write_time(other, old);

  const uint8_t bytes[] = {1, 2, 3};
  ASSERT_TRUE(platform::os::WriteFileAtomically(folder / "a.zpr", std::span<const uint8_t>(bytes)));
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(fresh));  // may be another process's save in progress
  EXPECT_TRUE(std::filesystem::exists(other));
  EXPECT_EQ(std::filesystem::file_size(folder / "a.zpr"), 3u);
}

// A file kept as a symbolic link (a dotfile manager's, or a backup named through a link) is saved
// through the link: its target gets the new contents, replaced atomically in its own folder,
// and the link stays a link. A link loop is refused.
TEST(AtomicFileTest, SavingThroughASymbolicLinkReplacesItsTarget) {
  TempFolder folder;
  fs::create_directories(folder / "dotfiles");
  fs::create_directories(folder / "home");
  const fs::path target = folder / "dotfiles" / "zuza.ini";
  struct Case {
    const char* what;
    fs::path link;
    fs::path pointsTo;
  };
  const Case cases[] = {
      {"relative link", folder / "home" / "relative.ini", "../dotfiles/zuza.ini"},
      {"absolute link", folder / "home" / "absolute.ini", target},
      {"link to a link", folder / "home" / "chain.ini", "relative.ini"},
  };
  int n = 0;
  for (const Case& c : cases) {
    WriteBytes(target, "old");
    fs::create_symlink(c.pointsTo, c.link);
    const std::string contents = "new " + std::to_string(++n);
    ASSERT_TRUE(WriteFileAtomically(c.link, contents)) << c.what;
    EXPECT_TRUE(fs::is_symlink(c.link)) << c.what;
    EXPECT_EQ(fs::read_symlink(c.link), c.pointsTo) << c.what;
    EXPECT_EQ(ReadBytes(target), contents) << c.what;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << c.what;
  }
  // A link whose target does not exist yet creates it.
  fs::create_symlink("../dotfiles/new.ini", folder / "home" / "dangling.ini");
  ASSERT_TRUE(WriteFileAtomically(folder / "home" / "dangling.ini", "made"));
  EXPECT_EQ(ReadBytes(folder / "dotfiles" / "new.ini"), "made");
  EXPECT_TRUE(Temporaries(folder / "home").empty());
  EXPECT_TRUE(Temporaries(folder / "dotfiles").empty());

  fs::create_symlink("loop-b", folder / "home" / "loop-a");
  fs::create_symlink("loop-a", folder / "home" / "loop-b");
  EXPECT_FALSE(WriteFileAtomically(folder / "home" / "loop-a", "never"));
  EXPECT_TRUE(fs::is_symlink(folder / "home" / "loop-a"));
}

// A save killed before its rename leaves its temporary file; the sweep at a program's start
// removes it, but not one a running save holds (its flock), nor any other file.
TEST(AtomicFileTest, TheStartSweepRemovesOnlyAbandonedSaves) {
  TempFolder folder;
  const fs::path abandoned = folder / ".vardex-0123456789ab.tmp";
  const fs::path running = folder / ".vardex-ba9876543210.tmp";
  const fs::path mine = folder / "zuza.ini";
  for (const auto& p : {abandoned, running, mine}) WriteBytes(p, "half a file");
  const UniqueFd saver(::open(running.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(saver.Get(), LOCK_EX | LOCK_NB), 0);

  RemoveAbandonedSaves(folder.Path());
  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(mine));
}

// A FIFO (or anything but a regular file) in place of a file the programs read is refused at
// once, without waiting in open() for a writer that never comes.
TEST(FileReadTest, AFifoIsRefusedWithoutWaiting) {
  TempFolder folder;
  const fs::path fifo = folder / "zuza.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(ReadFileBounded(fifo, 4096));
  EXPECT_FALSE(ReadTextFileBounded(fifo, 4096));
  EXPECT_FALSE(ReadFileBounded(folder.Path(), 4096));
  WriteBytes(folder / "plain.ini", "[a]");
  EXPECT_EQ(ReadTextFileBounded(folder / "plain.ini", 4096), "[a]");
}

}  // namespace
}  // namespace vardex::platform::os
