// Atomic saves and the names they use: any legal file name can be saved to, a killed saver's
// temporary file is swept away at the next save in its folder, and a temporary file that a live
// saver still holds is left alone. Also: relative XDG folders are ignored.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "persistence/settings_paths.h"
#include "platform/os/atomic_file.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace vardex::persistence {
namespace {

using platform::os::WriteFileAtomically;

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Names of the hidden ".*.tmp" files in a folder: what a saver's temporary files look like.
std::vector<std::string> Temporaries(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") && name.ends_with(".tmp")) found.push_back(name);
  }
  return found;
}

TEST(AtomicSaveNames, EveryLegalNameLengthCanBeSavedTo) {
  TempFolder folder;
  for (const size_t length : {1u, 200u, 237u, 238u, 250u, 255u}) {
    const auto file = folder / std::string(length, 'n');
    const std::string bytes = "saved " + std::to_string(length);
    ASSERT_TRUE(WriteFileAtomically(file, bytes)) << length;
    EXPECT_EQ(ReadBytes(file), bytes) << length;
    ASSERT_TRUE(WriteFileAtomically(file, "again")) << length;  // replacing works as well
    EXPECT_EQ(ReadBytes(file), "again") << length;
  }
  EXPECT_TRUE(Temporaries(folder.Path()).empty());
}

TEST(AtomicSaveNames, AKilledSaversTemporaryGoesAtTheNextSaveInTheFolder) {
  TempFolder folder;
  const std::string big(4u << 20, 'b');
  bool leftover = false;
  for (int round = 0; round < 20 && !leftover; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) WriteFileAtomically(folder / "big.zpr", big);
    }
    const bool writing =
        vardex::testing::WaitUntil([&] { return !Temporaries(folder.Path()).empty(); });
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(writing);
    leftover = !Temporaries(folder.Path()).empty();
  }
  ASSERT_TRUE(leftover) << "no saver was ever killed mid-write";

  ASSERT_TRUE(WriteFileAtomically(folder / "other.ini", "x"));
  EXPECT_TRUE(Temporaries(folder.Path()).empty());
}

TEST(AtomicSaveNames, ATemporaryThatALiveSaverHoldsIsKept) {
  TempFolder folder;
  // A saver in the middle of its write holds an exclusive flock on its temporary file.
  const auto held = folder / ".vardex-0123456789ab.tmp";
  const auto abandoned = folder / ".vardex-ba9876543210.tmp";
  WriteBytes(held, "half");
  WriteBytes(abandoned, "half");
  const int fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

  ASSERT_TRUE(WriteFileAtomically(folder / "a.ini", "x"));
  EXPECT_TRUE(std::filesystem::exists(held));
  EXPECT_FALSE(std::filesystem::exists(abandoned));

  ::close(fd);  // the saver is gone
  ASSERT_TRUE(WriteFileAtomically(folder / "a.ini", "y"));
  EXPECT_FALSE(std::filesystem::exists(held));
}

TEST(SettingsPathsXdg, RelativeHomeAndXdgValuesAreIgnored) {
  const auto env = [](std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
      const auto it = values.find(name);
      if (it == values.end()) return std::nullopt;
      return it->second;
    };
  };
  EXPECT_EQ(UserDataFolderFrom(env({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "data"}})),
            std::filesystem::path("/home/u/.local/share/Vardex Tolmar"));
  EXPECT_EQ(ConfigFolderFrom(env({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "./cfg"}})),
            std::filesystem::path("/home/u/.config"));
  EXPECT_TRUE(UserDataFolderFrom(env({{"HOME", "home/u"}})).empty());
  EXPECT_TRUE(ConfigFolderFrom(env({{"HOME", "."}, {"XDG_CONFIG_HOME", "~/.config"}})).empty());
  EXPECT_EQ(ConfigFolderFrom(env({{"HOME", "rel"}, {"XDG_CONFIG_HOME", "/c"}})),
            std::filesystem::path("/c"));
}

}  // namespace
}  // namespace vardex::persistence
