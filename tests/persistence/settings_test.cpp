#include <gtest/gtest.h>

#include "persistence/app_settings.h"
#include "platform/os/atomic_file.h"
#include "persistence/ini_store.h"
#include "persistence/number_text.h"
#include "persistence/registry_place.h"
#include "support/temp_folder.h"
#include "persistence/user_colours.h"
#include "persistence/user_data_folder.h"

namespace vardex::persistence {
namespace {

using vardex::testing::ReadBytes;
using vardex::testing::TempFolder;
using vardex::testing::WriteBytes;

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() {
    paths_.installFolder = folder_ / "install";
    paths_.userDataFolder = folder_ / "data" / kProductFolderName;
    paths_.configFolder = folder_ / "config";
    std::filesystem::create_directories(paths_.installFolder / kSkinsFolderName);
  }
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
  ASSERT_TRUE(EnsureUserDataFolder(paths_));
  EXPECT_FALSE(std::filesystem::exists(UserColourFilePath(paths_.userDataFolder, 1)));
  const UserColourFile missing(paths_.userDataFolder, 1);
  EXPECT_EQ(missing.readModeName(4), u"0");
  EXPECT_EQ(missing.readKeyColour(2, 17).colour, PackColour(255, 0, 0));
  EXPECT_EQ(missing.readKeyColour(2, 17).flag, 1);
  EXPECT_EQ(UserColourFile(paths_.userDataFolder, 0).readPresentMode(), 3);
}

TEST_F(SettingsTest, MissingTemplateGivesEmptyFilesAndResetCopiesItAgain) {
  ASSERT_TRUE(EnsureUserDataFolder(paths_));
  EXPECT_EQ(ReadBytes(UserColourFilePath(paths_.userDataFolder, 2)), "");
  WriteTemplate("[MODENAME]\r\n1=Ocean\r\n");
  const UserColourFile file(paths_.userDataFolder, 2);
  ASSERT_TRUE(file.writeModeName(1, u"Mine"));
  ASSERT_TRUE(ResetUserColourFile(paths_, 2));
  EXPECT_EQ(file.readModeName(1), u"Ocean");
}

TEST_F(SettingsTest, KeyColourPacksNormalisesFlagAndKeepsPriorFields) {
  ASSERT_TRUE(EnsureUserDataFolder(paths_));
  const UserColourFile file(paths_.userDataFolder, 0);
  ASSERT_TRUE(WriteIniString(file.path(), u"Mode4", u"110", u"0,0,255,7"));
  const KeyColour colour = file.readKeyColour(4, 110);
  EXPECT_EQ(colour.colour, 16711680u);
  EXPECT_EQ(colour.flag, 1);
  ASSERT_TRUE(file.writeKeyColour(4, 110, colour.colour, colour.flag));
  EXPECT_EQ(ReadIniString(file.path(), u"Mode4", u"110", u""), u"0,0,255,1");

  ASSERT_TRUE(WriteIniString(file.path(), u"Mode4", u"5", u"10,20"));
  const KeyColour partial = file.readKeyColour(4, 5, KeyColour{PackColour(1, 2, 3), 5});
  EXPECT_EQ(partial.colour, PackColour(10, 20, 3));
  EXPECT_EQ(partial.flag, 1);  // unread, still normalised
}

TEST_F(SettingsTest, SchemeToolsRoundTripInOrder) {
  ASSERT_TRUE(EnsureUserDataFolder(paths_));
  const UserColourFile file(paths_.userDataFolder, 1);
  const SchemeTools tools{1, PackColour(1, 2, 3), PackColour(200, 100, 50)};
  ASSERT_TRUE(file.writeSchemeTools(9, tools));
  const std::string text = ReadBytes(file.path());
  EXPECT_NE(text.find("[Mode9]\r\ntool=1\r\njcolor=1,2,3\r\ncolor=200,100,50\r\n"),
            std::string::npos);
  const SchemeTools read = file.readSchemeTools(9);
  EXPECT_EQ(read.tool, 1);
  EXPECT_EQ(read.baseColour, tools.baseColour);
  EXPECT_EQ(read.secondColour, tools.secondColour);
  EXPECT_EQ(file.readSchemeTools(3).secondColour, 0u);
  ASSERT_TRUE(file.writePresentMode(7));
  EXPECT_EQ(file.readPresentMode(), 7);
}

TEST_F(SettingsTest, LightingSwitchIsOnOnlyForTheNumberOne) {
  ASSERT_TRUE(EnsureUserDataFolder(paths_));
  const AppSettings settings(paths_);
  EXPECT_FALSE(settings.readLightingSwitch());
  for (const char16_t* stored : {u"2", u"yes", u"", u"0"}) {
    WriteIniString(LightingSwitchFilePath(paths_), u"KEYCOLOR", u"DengCheck", stored);
    EXPECT_FALSE(settings.readLightingSwitch());
  }
  ASSERT_TRUE(settings.writeLightingSwitch(true));
  EXPECT_TRUE(settings.readLightingSwitch());
  EXPECT_EQ(ReadBytes(LightingSwitchFilePath(paths_)), "[KEYCOLOR]\r\nDengCheck=1\r\n");
}

TEST_F(SettingsTest, ProfileValuesAreStringsWithTheirDefaults) {
  const AppSettings settings(paths_);
  EXPECT_EQ(settings.readFlip(), 0);
  ASSERT_TRUE(settings.writeFlip(1));
  EXPECT_EQ(settings.readFlip(), 1);
  ASSERT_TRUE(settings.writeFlip(5));
  EXPECT_EQ(ApplicationProfile(paths_).readString(u"Flip"), u"0");

  ASSERT_TRUE(settings.writeRecordDelay(u"Record delays", 1));
  EXPECT_EQ(settings.readRecordDelay(u"Record delays"), 1);
  EXPECT_EQ(settings.readRecordDelay(u"Verzögerungen aufnehmen"), 0);  // another language

  ASSERT_TRUE(settings.writeProfileList({"/a/one.zpr", "/b/two.zpr", "/c/three.zpr"}));
  ASSERT_TRUE(settings.writeProfileList({"/x/new.zpr", "/y/other.zpr"}));
  const RegistryPlace profile = ApplicationProfile(paths_);
  EXPECT_EQ(profile.readString(u"PROFILE00"), u"2");
  EXPECT_EQ(profile.readString(u"PROFILE01"), u"/x/new.zpr");
  EXPECT_EQ(profile.readString(u"PROFILE02"), u"/y/other.zpr");
  EXPECT_EQ(profile.readString(u"PROFILE03"), u"/c/three.zpr");  // removed rows stay
  // A value of another type reads as its default.
  ASSERT_TRUE(profile.writeDword(u"Flip", 1));
  EXPECT_EQ(settings.readFlip(), 0);
}

TEST_F(SettingsTest, RegistryKeepsTypesAndAwkwardNames) {
  const RegistryPlace key = SystemKey(paths_);
  EXPECT_FALSE(key.readDword(u"dwLanguageId"));
  ASSERT_TRUE(key.writeDword(u"dwLanguageId", 0x0409));
  EXPECT_EQ(key.readDword(u"DWLANGUAGEID"), 0x0409u);
  EXPECT_FALSE(key.readString(u"dwLanguageId"));
  EXPECT_EQ(ReadBytes(paths_.configFolder / "Plexo_J7Q.ini"),
            "[Software\\Plexo_J7Q]\r\ndwLanguageId=dword:00000409\r\n");
  ASSERT_TRUE(key.writeString(u"dwLanguageId", u"1033"));
  EXPECT_FALSE(key.readDword(u"dwLanguageId"));

  const std::u16string awkward = u" ;a=b%c [x] ";
  ASSERT_TRUE(key.writeString(awkward, u"kept"));
  EXPECT_EQ(key.readString(awkward), u"kept");
  EXPECT_EQ(UnescapeValueName(EscapeValueName(awkward)), awkward);
}

TEST_F(SettingsTest, PathsFollowXdgAndTheSkinsFolder) {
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
  EXPECT_EQ(ConfigFolderFrom(env({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", ""}})),
            std::filesystem::path("/home/u/.config"));
  EXPECT_TRUE(UserDataFolderFrom(env({})).empty());
  EXPECT_EQ(FindInstallationFolder(paths_.installFolder), paths_.installFolder);
  EXPECT_EQ(FindInstallationFolder("/opt/vt/bin"), std::filesystem::path("/opt/vt/share/vardex-tolmar"));
}

TEST(SettingsWithoutHome, NothingLandsInTheCurrentFolder) {
  TempFolder folder;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  const AppSettings settings(SettingsPaths{folder / "install", {}, {}});
  EXPECT_FALSE(settings.writeLanguageId(0x0409));
  EXPECT_FALSE(settings.readLanguageId());
  EXPECT_FALSE(settings.writeLightingSwitch(true));
  EXPECT_FALSE(settings.readLightingSwitch());
  EXPECT_FALSE(UserColourFile({}, 0).writeModeName(0, u"x"));
  EXPECT_EQ(UserColourFile({}, 0).readModeName(0), u"0");
  std::filesystem::current_path(previous);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(AtomicFile, FailedWriteLeavesTargetAndNoTemporaryFile) {
  TempFolder folder;
  const auto target = folder / "target";
  ASSERT_TRUE(platform::os::WriteFileAtomically(target, std::string_view("old")));
  std::filesystem::permissions(target, std::filesystem::perms::owner_read);
  ASSERT_TRUE(platform::os::WriteFileAtomically(target, std::string_view("new")));
  EXPECT_EQ(ReadBytes(target), "new");
  EXPECT_EQ((std::filesystem::status(target).permissions() & std::filesystem::perms::all),
            std::filesystem::perms::owner_read);  // mode of the old file kept
  EXPECT_FALSE(platform::os::WriteFileAtomically(folder / "missing" / "x", std::string_view("new")));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace vardex::persistence
