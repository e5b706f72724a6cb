/*
 * Exercises the settings layer against real files in a throwaway folder: the colour files of each
 * profile, the lighting switch, the registry-like values kept in ini files, and the rules that
 * locate the folders. Many tests write by one route and read by another, as raw bytes or through a
 * lower-level call, so the stored format is pinned along with the round trip. Fixture tests that
 * use colour files call EnsureUserDataFolder first, because it creates them. Two tests stand
 * outside the fixture: one runs with empty folder paths, the other covers atomic file replacement.
 */
#include <gtest/gtest.h>

#include "persistence/app_settings.h"
#include "persistence/ini_store.h"
#include "persistence/number_text.h"
#include "persistence/registry_place.h"
#include "persistence/user_colours.h"
#include "persistence/user_data_folder.h"
#include "platform/os/atomic_file.h"
#include "support/temp_folder.h"

namespace vardex::persistence {
namespace {

using vardex::testing::ReadBytes;
using vardex::testing::TempFolder;
using vardex::testing::WriteBytes;

// gtest builds a new fixture for each test, so nothing stored by one test can be read by another.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() {
    paths_.installFolder = folder_ / "install";
    paths_.userDataFolder = folder_ / "data" / kProductFolderName;
    paths_.configFolder = folder_ / "config";
    // Only the skins folder is made here; it is what lets PathsFollowXdgAndTheSkinsFolder
    // recognise the install folder. The data and config folders stay missing, so writing there
    // also covers their creation.
    std::filesystem::create_directories(paths_.installFolder / kSkinsFolderName);
  }
  // Takes effect at the next EnsureUserDataFolder that has files to create, or at the next
  // ResetUserColourFile, since those copy the template.
  void WriteTemplate(std::string_view text) { WriteBytes(UserColourTemplatePath(paths_), text); }

  TempFolder folder_;
  SettingsPaths paths_;
};

TEST_F(SettingsTest, FirstRunCopiesTheTemplateOnceAndNeverRecreatesFiles) {
  const std::string templateText = "[PRESENTMODE]\r\nmode=3\r\n[MODENAME]\r\n0=Fire\r\n";
  WriteTemplate(templateText);
  ASSERT_TRUE(EnsureUserDataFolder(paths_));
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(ReadBytes(UserColourFilePath(paths_.userDataFolder, p)), templateText);
  }
  std::filesystem::remove(UserColourFilePath(paths_.userDataFolder, 1));
  // The second call finds the data folder already there and must leave the deleted file of profile
  // 1 deleted.
  ASSERT_TRUE(EnsureUserDataFolder(paths_));
  EXPECT_FALSE(std::filesystem::exists(UserColourFilePath(paths_.userDataFolder, 1)));
  const UserColourFile missing(paths_.userDataFolder, 1);
  // The default name is the text 0 whatever the mode, here mode 4, and the default key colour is
  // red with its flag set.
  EXPECT_EQ(missing.ReadModeName(4), u"0");
  EXPECT_EQ(missing.ReadKeyColour(2, 17).colour, PackColour(255, 0, 0));
  EXPECT_EQ(missing.ReadKeyColour(2, 17).flag, 1);
  EXPECT_EQ(UserColourFile(paths_.userDataFolder, 0).ReadPresentMode(), 3);
}

TEST_F(SettingsTest, MissingTemplateGivesEmptyFilesAndResetCopiesItAgain) {
  ASSERT_TRUE(EnsureUserDataFolder(paths_));
  EXPECT_EQ(ReadBytes(UserColourFilePath(paths_.userDataFolder, 2)), "");
  WriteTemplate("[MODENAME]\r\n1=Ocean\r\n");
  const UserColourFile file(paths_.userDataFolder, 2);
  // Stored so that the reset has something to discard: Mine must give way to the template's Ocean
  // under the same key.
  ASSERT_TRUE(file.WriteModeName(1, u"Mine"));
  ASSERT_TRUE(ResetUserColourFile(paths_, 2));
  EXPECT_EQ(file.ReadModeName(1), u"Ocean");
}

TEST_F(SettingsTest, KeyColourPacksNormalisesFlagAndKeepsPriorFields) {
  ASSERT_TRUE(EnsureUserDataFolder(paths_));
  const UserColourFile file(paths_.userDataFolder, 0);
  // The fields are three colour components and a flag. The third component lands in the third
  // byte, so 255 becomes 255 * 65536 = 16711680, and the flag 7 is read as 1.
  ASSERT_TRUE(WriteIniString(file.Path(), u"Mode4", u"110", u"0,0,255,7"));
  const KeyColour colour = file.ReadKeyColour(4, 110);
  EXPECT_EQ(colour.colour, 16711680u);
  EXPECT_EQ(colour.flag, 1);
  ASSERT_TRUE(file.WriteKeyColour(4, 110, colour.colour, colour.flag));
  EXPECT_EQ(ReadIniString(file.Path(), u"Mode4", u"110", u""), u"0,0,255,1");

  // Only two fields are stored, so the third component comes from the fallback colour: 10,20 over
  // 1,2,3 gives 10,20,3.
  ASSERT_TRUE(WriteIniString(file.Path(), u"Mode4", u"5", u"10,20"));
  const KeyColour partial = file.ReadKeyColour(4, 5, KeyColour{PackColour(1, 2, 3), 5});
  EXPECT_EQ(partial.colour, PackColour(10, 20, 3));
  EXPECT_EQ(partial.flag, 1);  // unread, still normalised
}

TEST_F(SettingsTest, SchemeToolsRoundTripInOrder) {
  ASSERT_TRUE(EnsureUserDataFolder(paths_));
  const UserColourFile file(paths_.userDataFolder, 1);
  const SchemeTools tools{1, PackColour(1, 2, 3), PackColour(200, 100, 50)};
  ASSERT_TRUE(file.WriteSchemeTools(9, tools));
  // The raw text pins the key order and shows that baseColour is stored as jcolor and secondColour
  // as color; a round trip alone would not notice the two being swapped.
  const std::string text = ReadBytes(file.Path());
  EXPECT_NE(text.find("[Mode9]\r\ntool=1\r\njcolor=1,2,3\r\ncolor=200,100,50\r\n"),
            std::string::npos);
  const SchemeTools read = file.ReadSchemeTools(9);
  EXPECT_EQ(read.tool, 1);
  EXPECT_EQ(read.baseColour, tools.baseColour);
  EXPECT_EQ(read.secondColour, tools.secondColour);
  EXPECT_EQ(file.ReadSchemeTools(3).secondColour, 0u);
  ASSERT_TRUE(file.WritePresentMode(7));
  EXPECT_EQ(file.ReadPresentMode(), 7);
}

TEST_F(SettingsTest, LightingSwitchIsOnOnlyForTheNumberOne) {
  ASSERT_TRUE(EnsureUserDataFolder(paths_));
  const AppSettings settings(paths_);
  EXPECT_FALSE(settings.ReadLightingSwitch());
  // Covers a number other than one, a word, an empty value and zero; the check above covers a
  // switch file that does not exist yet.
  for (const char16_t* stored : {u"2", u"yes", u"", u"0"}) {
    WriteIniString(LightingSwitchFilePath(paths_), u"KEYCOLOR", u"DengCheck", stored);
    EXPECT_FALSE(settings.ReadLightingSwitch());
  }
  ASSERT_TRUE(settings.WriteLightingSwitch(true));
  EXPECT_TRUE(settings.ReadLightingSwitch());
  // Comparing the whole file shows that the 0 left by the loop was replaced in place, with no
  // second DengCheck line added.
  EXPECT_EQ(ReadBytes(LightingSwitchFilePath(paths_)), "[KEYCOLOR]\r\nDengCheck=1\r\n");
}

TEST_F(SettingsTest, ProfileValuesAreStringsWithTheirDefaults) {
  const AppSettings settings(paths_);
  EXPECT_EQ(settings.ReadFlip(), 0);
  ASSERT_TRUE(settings.WriteFlip(1));
  EXPECT_EQ(settings.ReadFlip(), 1);
  // A value other than 0 or 1 is stored as 0, not as given.
  ASSERT_TRUE(settings.WriteFlip(5));
  EXPECT_EQ(ApplicationProfile(paths_).ReadString(u"Flip"), u"0");

  // The caller's label is itself the value name, so a delay saved under the English label is not
  // found under the German one and reads as 0.
  ASSERT_TRUE(settings.WriteRecordDelay(u"Record delays", 1));
  EXPECT_EQ(settings.ReadRecordDelay(u"Record delays"), 1);
  EXPECT_EQ(settings.ReadRecordDelay(u"Verzögerungen aufnehmen"), 0);  // another language

  ASSERT_TRUE(settings.WriteProfileList({"/a/one.zpr", "/b/two.zpr", "/c/three.zpr"}));
  // PROFILE00 holds the count and the paths start at PROFILE01. Going from three entries to two
  // leaves PROFILE03 behind, so a reader must stop at the count.
  ASSERT_TRUE(settings.WriteProfileList({"/x/new.zpr", "/y/other.zpr"}));
  const RegistryPlace profile = ApplicationProfile(paths_);
  EXPECT_EQ(profile.ReadString(u"PROFILE00"), u"2");
  EXPECT_EQ(profile.ReadString(u"PROFILE01"), u"/x/new.zpr");
  EXPECT_EQ(profile.ReadString(u"PROFILE02"), u"/y/other.zpr");
  EXPECT_EQ(profile.ReadString(u"PROFILE03"), u"/c/three.zpr");  // removed rows stay
  // A value of another type reads as its default.
  ASSERT_TRUE(profile.WriteDword(u"Flip", 1));
  EXPECT_EQ(settings.ReadFlip(), 0);
}

TEST_F(SettingsTest, RegistryKeepsTypesAndAwkwardNames) {
  const RegistryPlace key = SystemKey(paths_);
  EXPECT_FALSE(key.ReadDword(u"dwLanguageId"));
  ASSERT_TRUE(key.WriteDword(u"dwLanguageId", 0x0409));
  // Value names match in any letter case.
  EXPECT_EQ(key.ReadDword(u"DWLANGUAGEID"), 0x0409u);
  EXPECT_FALSE(key.ReadString(u"dwLanguageId"));
  EXPECT_EQ(ReadBytes(paths_.configFolder / "Plexo_J7Q.ini"),
            "[Software\\Plexo_J7Q]\r\ndwLanguageId=dword:00000409\r\n");
  // A value has one type at a time: storing a string under the same name replaces the dword, which
  // then no longer reads as a number.
  ASSERT_TRUE(key.WriteString(u"dwLanguageId", u"1033"));
  EXPECT_FALSE(key.ReadDword(u"dwLanguageId"));

  // Holds characters that ini syntax gives a meaning, the escape sign itself, and spaces at both
  // ends that trimming would lose.
  const std::u16string awkward = u" ;a=b%c [x] ";
  ASSERT_TRUE(key.WriteString(awkward, u"kept"));
  EXPECT_EQ(key.ReadString(awkward), u"kept");
  EXPECT_EQ(UnescapeValueName(EscapeValueName(awkward)), awkward);
}

TEST_F(SettingsTest, PathsFollowXdgAndTheSkinsFolder) {
  // Stands in for getenv. The inner lambda keeps its own copy of the map, so it stays valid after
  // env has returned.
  const auto env = [](std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
      const auto it = values.find(name);
      if (it == values.end()) return std::nullopt;
      return it->second;
    };
  };
  EXPECT_EQ(UserDataFolderFrom(env({{"HOME", "/home/u"}})),
            std::filesystem::path("/home/u/.local/share/Vardex Tolmar"));
  EXPECT_EQ(UserDataFolderFrom(env({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d"}})),
            std::filesystem::path("/d/Vardex Tolmar"));
  // An XDG variable that is set but empty counts as unset, so the path falls back to HOME.
  EXPECT_EQ(ConfigFolderFrom(env({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", ""}})),
            std::filesystem::path("/home/u/.config"));
  EXPECT_TRUE(UserDataFolderFrom(env({})).empty());
  EXPECT_EQ(CacheFolderFrom(env({{"HOME", "/home/u"}})),
            std::filesystem::path("/home/u/.cache/Vardex Tolmar"));
  EXPECT_EQ(CacheFolderFrom(env({{"HOME", "/home/u"}, {"XDG_CACHE_HOME", "/c"}})),
            std::filesystem::path("/c/Vardex Tolmar"));
  // A relative XDG path is ignored, and without HOME there is nothing to fall back on, so the
  // result is empty.
  EXPECT_TRUE(CacheFolderFrom(env({{"XDG_CACHE_HOME", "c"}})).empty());
  EXPECT_EQ(FindInstallationFolder(paths_.installFolder), paths_.installFolder);
  EXPECT_EQ(FindInstallationFolder("/opt/vt/bin"),
            std::filesystem::path("/opt/vt/share/vardex-tolmar"));
  // A build without the windows has the language file but no skin beside its programs.
  TempFolder toolsOnly;
  WriteBytes(toolsOnly / "Lang0409.ini", "[TEXT]\n");
  EXPECT_EQ(FindInstallationFolder(toolsOnly.Path()), toolsOnly.Path());
}

TEST(SettingsWithoutHome, NothingLandsInTheCurrentFolder) {
  TempFolder folder;
  const auto previous = std::filesystem::current_path();
  // A file name joined to an empty folder would resolve against the current folder, so the test
  // makes that a fresh one and checks at the end that it is still empty.
  std::filesystem::current_path(folder.Path());
  const AppSettings settings(SettingsPaths{folder / "install", {}, {}});
  EXPECT_FALSE(settings.WriteLanguageId(0x0409));
  EXPECT_FALSE(settings.ReadLanguageId());
  EXPECT_FALSE(settings.WriteLightingSwitch(true));
  EXPECT_FALSE(settings.ReadLightingSwitch());
  EXPECT_FALSE(UserColourFile({}, 0).WriteModeName(0, u"x"));
  EXPECT_EQ(UserColourFile({}, 0).ReadModeName(0), u"0");
  // Must come before the temporary folder is deleted, or the process would be left in a folder
  // that no longer exists.
  std::filesystem::current_path(previous);
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(AtomicFile, FailedWriteLeavesTargetAndNoTemporaryFile) {
  TempFolder folder;
  const auto target = folder / "target";
  ASSERT_TRUE(platform::os::WriteFileAtomically(target, std::string_view("old")));
  // The target is made read-only, yet the next save succeeds, because replacing a file needs write
  // permission on its folder and not on the file.
  std::filesystem::permissions(target, std::filesystem::perms::owner_read);
  ASSERT_TRUE(platform::os::WriteFileAtomically(target, std::string_view("new")));
  EXPECT_EQ(ReadBytes(target), "new");
  EXPECT_EQ((std::filesystem::status(target).permissions() & std::filesystem::perms::all),
            std::filesystem::perms::owner_read);  // mode of the old file kept
  EXPECT_FALSE(
      platform::os::WriteFileAtomically(folder / "missing" / "x", std::string_view("new")));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    ++entries;
  }
  // Only the target is left: neither the two good saves nor the failed one left a temporary file,
  // and the missing folder was not created.
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace vardex::persistence
