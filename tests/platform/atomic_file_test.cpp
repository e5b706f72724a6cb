#include <gtest/gtest.h>

#include <chrono>

#include "platform/os/atomic_file.h"
#include "support/temp_folder.h"

namespace vardex::platform::os {
namespace {

using vardex::testing::TempFolder;
using vardex::testing::WriteBytes;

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

}  // namespace
}  // namespace vardex::platform::os
