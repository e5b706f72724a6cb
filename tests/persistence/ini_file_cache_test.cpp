// The kept copies of INI files: a file is parsed once, a change on disk is seen at the next
// lookup however it was made, and writes start from the kept copy.
#include "persistence/ini_file_cache.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "persistence/ini_store.h"
#include "support/temp_folder.h"

namespace vardex::persistence {
namespace {

using vardex::testing::TempFolder;
using vardex::testing::WriteBytes;

// No case writes the text "default", so getting it back means that the file or key was not found.
std::u16string Read(const std::filesystem::path& file, std::u16string_view key) {
  return ReadIniString(file, u"S", key, u"default");
}

// Rewrites the file in place (same inode), as an editor that does not save atomically does.
void RewriteInPlace(const std::filesystem::path& file, const std::string& text) {
  // Truncating keeps the inode, so a cache that compared inodes alone would miss this change.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

TEST(IniFileCacheTest, EveryKindOfChangeOnDiskIsSeenAtTheNextLookup) {
  TempFolder folder;
  const auto file = folder / "settings.ini";
  WriteBytes(file, "[S]\r\nA=1\r\n");
  // Loads the kept copy first; without it the first change would have nothing stale to expose.
  EXPECT_EQ(Read(file, u"A"), u"1");

  struct Case {
    const char* what;
    // Returns void because ASSERT_TRUE needs that; a failing one leaves the lambda only, and the
    // reads after it still run.
    std::function<void()> change;
    std::u16string expected;
  };
  // The order matters: the cases share one file, each starting from what the one before left. The
  // first is the hardest to notice, since inode and size stay the same and a single digit differs.
  const Case cases[] = {
      {"rewritten in place at once, same size", [&] { RewriteInPlace(file, "[S]\r\nA=2\r\n"); },
       u"2"},
      {"rewritten in place, longer", [&] { RewriteInPlace(file, "[S]\r\nA=333\r\n"); }, u"333"},
      {"replaced by another file", [&] { WriteBytes(file, "[S]\r\nA=4\r\n"); }, u"4"},
      {"written through the store", [&] { ASSERT_TRUE(WriteIniString(file, u"S", u"A", u"5")); },
       u"5"},
      {"removed", [&] { std::filesystem::remove(file); }, u"default"},
      {"back again", [&] { WriteBytes(file, "[S]\r\nA=6\r\n"); }, u"6"},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(Read(file, u"A"), c.expected) << c.what;
    EXPECT_EQ(Read(file, u"A"), c.expected) << c.what << ", asked again";
  }
}

TEST(IniFileCacheTest, AFileIsParsedOnceWhileItStaysTheSame) {
  TempFolder folder;
  const auto file = folder / "language.ini";
  WriteBytes(file, "[S]\r\nA=1\r\nB=2\r\n");
  IniFileCache cache;
  const IniFileCache::Lookup first = cache.Get(file, kMaxIniFileBytes);
  ASSERT_EQ(first.state, IniFileCache::State::Parsed);
  // Compares pointers, not contents: a second parse would give an equal but different object.
  EXPECT_EQ(cache.Get(file, kMaxIniFileBytes).file, first.file) << "the same parsed copy";
  EXPECT_EQ(first.file->Value(u"s", u"b").value_or(u"?"), u"2");

  WriteBytes(file, "[S]\r\nA=1\r\nB=2\r\nC=3\r\n");
  // The file now has 20 bytes against a bound of 4. Exceeding the bound is Unreadable, as is a
  // folder, while Missing is kept for a path with nothing there.
  EXPECT_EQ(cache.Get(file, 4).state, IniFileCache::State::Unreadable) << "larger than the bound";
  EXPECT_EQ(cache.Get(folder / "none.ini", 64).state, IniFileCache::State::Missing);
  EXPECT_EQ(cache.Get(folder.Path(), 64).state, IniFileCache::State::Unreadable) << "a folder";
}

TEST(IniFileCacheTest, AWriteKeepsTheFileAsItWasWhenNothingChangesOrItCannotBeRead) {
  TempFolder folder;
  const auto file = folder / "keep.ini";
  WriteBytes(file, "; mine\n[S]\nA=1\n");
  // The inode tells whether a save took place: saving puts a new file in the old one's place, so
  // the number changes.
  const auto inode = [&] {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st.st_ino;
  };
  const auto before = inode();
  ASSERT_TRUE(WriteIniString(file, u"S", u"A", u"1"));
  EXPECT_EQ(inode(), before) << "the same text is not saved again";
  ASSERT_TRUE(WriteIniString(file, u"S", u"B", u"2"));
  EXPECT_NE(inode(), before);
  EXPECT_EQ(vardex::testing::ReadBytes(file), "; mine\n[S]\nA=1\nB=2\n");

  std::filesystem::create_directory(folder / "dir.ini");
  EXPECT_FALSE(WriteIniString(folder / "dir.ini", u"S", u"A", u"1"));
}

}  // namespace
}  // namespace vardex::persistence
