/*
 * Tests how the program settles on a language and reads its texts. LanguageTest writes a small
 * English file into a temporary install folder and follows an id from the desktop or the stored
 * setting, through its position in the language list, to a lookup that gives #Error when the key
 * or file is absent. SystemLanguage feeds made-up environments to the function that turns locale
 * variables into an id. ShippedLanguageFile reads the real English file with ReadIniString, so its
 * checks do not pass through Language.
 */
#include "persistence/language.h"

#include <gtest/gtest.h>

#include <map>

#include "keys/key_code_table.h"
#include "keys/text_encoding.h"
#include "persistence/ini_store.h"
#include "persistence/registry_place.h"
#include "persistence/text_codec.h"
#include "support/language_keys.h"
#include "support/temp_folder.h"

namespace vardex::persistence {
namespace {

using vardex::testing::TempFolder;
using vardex::testing::Utf16File;
using vardex::testing::WriteBytes;

class LanguageTest : public ::testing::Test {
 protected:
  // Static because it runs while the fixture's members are still being built, when just folder_ is
  // ready.
  static persistence::SettingsPaths MakePaths(const TempFolder& folder) {
    return {folder / "install", folder / "data", folder / "config"};
  }
  // Runs after the members are built, so paths_ is usable. EMPTY has a key but no value, so that
  // tests can tell an empty text from a missing one.
  LanguageTest() {
    std::filesystem::create_directories(paths_.installFolder);
    WriteBytes(paths_.installFolder / "Lang0409.ini",
               Utf16File(u"[TEXT]\r\nMAIN_CAPTION=Vardex\r\nEMPTY=\r\n[LIGHT]\r\nSpeed=Tempo\r\n"
                         u"[MODE]\r\n7=Reactive\r\n"));
  }
  // Acts as a program start on a desktop with the given language. Each Language made here shares
  // settings_, which is how one start's choice reaches the next.
  Language LanguageFor(uint32_t system) {
    return Language(paths_.installFolder, settings_, [system] { return system; });
  }
  std::optional<uint32_t> Stored() const { return settings_.ReadLanguageId(); }

  TempFolder folder_;
  persistence::SettingsPaths paths_ = MakePaths(folder_);
  persistence::AppSettings settings_{paths_};
};

TEST_F(LanguageTest, FirstStartResolvesFromTheSystemLanguageAndStoresIt) {
  struct Case {
    uint32_t system;
    uint32_t expected;
  };
  // An id of the language list is taken as it is. 0x0809 and 0x2C09 are other kinds of English and
  // give 0x0409; 0x0416, which is not in the list, and 0 give English too.
  // SubstituteSystemLanguage turns 0x1004 into 0x0404, which is not in the list either.
  for (const Case c :
       {Case{0x0809, 0x0409}, Case{0x0804, 0x0804}, Case{0x0409, 0x0409}, Case{0x2C09, 0x0409},
        Case{0x0407, 0x0407}, Case{0x0C0A, 0x0C0A}, Case{0x040C, 0x040C}, Case{0x1004, 0x0409},
        Case{0x0416, 0x0409}, Case{0, 0x0409}}) {
    // Drops the id stored by the case before; otherwise it would win over c.system and later cases
    // would see the first result.
    std::filesystem::remove_all(paths_.configFolder);
    EXPECT_EQ(LanguageFor(c.system).GetLanguageId(), c.expected) << std::hex << c.system;
    EXPECT_EQ(Stored(), c.expected);
  }
}

TEST_F(LanguageTest, StoredChoiceIsKeptEvenWhenUnsupported) {
  // 0x0410 is not among the five languages. The id is still reported and left in the settings,
  // while the position falls back to 0, so texts come out in English rather than in the desktop's
  // German.
  ASSERT_TRUE(settings_.WriteLanguageId(0x0410));
  const Language lang = LanguageFor(0x0407);
  EXPECT_EQ(lang.GetLanguageId(), 0x0410u);
  EXPECT_EQ(lang.GetLanguageIndex(), 0);
  EXPECT_EQ(lang.GetText("MAIN_CAPTION", lang.GetLanguageIndex()), u"Vardex");
  EXPECT_EQ(Stored(), 0x0410u);
}

TEST_F(LanguageTest, AChoiceIsStoredAndWinsOverTheDesktop) {
  const Language lang = LanguageFor(0x0407);
  EXPECT_EQ(lang.GetLanguageIndex(), 1);
  // Position 4 stores id 0x0804, and the same object follows at once: its position goes from 1 to
  // 4 without a new start.
  ASSERT_TRUE(lang.ChooseLanguage(4));
  EXPECT_EQ(Stored(), 0x0804u);
  EXPECT_EQ(lang.GetLanguageIndex(), 4);
  EXPECT_EQ(LanguageFor(0x040C).GetLanguageId(), 0x0804u);  // another program, another desktop
  EXPECT_FALSE(lang.ChooseLanguage(5));                     // not a searched position
  EXPECT_FALSE(lang.ChooseLanguage(-1));
  EXPECT_EQ(Stored(), 0x0804u);
}

TEST_F(LanguageTest, StoredValueOfTheWrongTypeIsReplaced) {
  // 1031 is 0x0407 in decimal, but stored as a string. It is not parsed, or German would result;
  // instead the desktop's 0x0809 resolves to 0x0409, which is stored in its place.
  ASSERT_TRUE(persistence::SystemKey(paths_).WriteString(u"dwLanguageId", u"1031"));
  EXPECT_EQ(LanguageFor(0x0809).GetLanguageId(), 0x0409u);
  EXPECT_EQ(Stored(), 0x0409u);
}

TEST_F(LanguageTest, LookupsGiveErrorForMissingAndEmptyForEmpty) {
  const Language lang = LanguageFor(0x0409);
  EXPECT_EQ(lang.GetText("MAIN_CAPTION", 0), u"Vardex");
  EXPECT_EQ(lang.GetText("main_caption", 0), u"Vardex");
  EXPECT_EQ(lang.GetText("EMPTY", 0), u"");
  EXPECT_EQ(lang.GetText("NOPE", 0), u"#Error");
  EXPECT_EQ(lang.GetText("Speed", 0), u"#Error");  // LIGHT keys are not in TEXT
  EXPECT_EQ(lang.GetLightText("Speed", 0), u"Tempo");
  EXPECT_EQ(lang.GetModeText(7, 0), u"Reactive");
  EXPECT_EQ(lang.GetText("MAIN_CAPTION", 9), u"Vardex");  // index 6 or more: position 0
  EXPECT_EQ(lang.GetText("MAIN_CAPTION", 1), u"#Error");  // no German file here
  EXPECT_EQ(lang.GetText("MAIN_CAPTION", 5), u"#Error");  // position 5 holds no language
  // lang has already read this file. The lookup still gives #Error, so texts read earlier are not
  // served once the file is gone.
  std::filesystem::remove(paths_.installFolder / "Lang0409.ini");
  EXPECT_EQ(lang.GetText("MAIN_CAPTION", 0), u"#Error");
}

TEST(SystemLanguage, ComesFromTheLocaleVariablesInGettextOrder) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    Env env;
    uint32_t expected;
  };
  // Encoding and modifier are ignored, and the region often is: de_AT and de_DE both give 0x0407.
  // Chinese is split by region, and en_GB keeps its own id 0x0809, which Language then resolves to
  // 0x0409.
  const Case cases[] = {
      {{{"LANG", "de_AT.UTF-8"}}, 0x0407},
      {{{"LANG", "de_DE.UTF-8@euro"}}, 0x0407},
      {{{"LANG", "zh_CN"}}, 0x0804},
      {{{"LANG", "zh_SG.GB2312"}}, 0x0804},  // Singapore writes Simplified Chinese
      {{{"LANG", "zh_TW.UTF-8"}}, 0x0404},
      {{{"LANG", "fr_CA.UTF-8"}}, 0x040C},
      {{{"LANG", "es_MX.UTF-8"}}, 0x0C0A},
      {{{"LANG", "en_GB.UTF-8"}}, 0x0809},
      {{{"LANG", "pt_BR.UTF-8"}}, 0x0416},
      {{{"LANG", "C"}}, 0x0409},
      {{{"LANG", "C.UTF-8"}}, 0x0409},
      {{{"LANG", "POSIX"}}, 0x0409},
      {{{"LANG", "tlh_QO"}}, 0x0409},
      {{}, 0x0409},
      // LC_ALL before LC_MESSAGES before LANG; an empty one counts as unset.
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, 0x040C},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "es_ES"}}, 0x0C0A},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}}, 0x0407},
      // LANGUAGE comes first, its first entry with a language file decides ...
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:de"}}, 0x040C},
      {{{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "pt_BR:it:de_CH:fr"}}, 0x0407},
      {{{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "en_GB:de"}}, 0x0809},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "zh_CN:en"}}, 0x0804},
      // ... a list without one gives English, as gettext shows untranslated texts ...
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "pt_BR:it"}}, 0x0409},
      // ... and it counts only beside a locale that is not "C".
      {{{"LANG", "C"}, {"LANGUAGE", "fr:de"}}, 0x0409},
      {{{"LANGUAGE", "fr"}}, 0x0409},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", ""}}, 0x0407},
  };
  for (const Case& c : cases) {
    // Takes the place of the process environment, so cases neither see nor change the real one. An
    // unset variable gives no value and an empty one gives an empty string; the function under
    // test must treat both alike.
    const auto lookup = [&c](const char* name) -> std::optional<std::string> {
      const auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    std::string described;
    // Lists the case's variables, as the id alone would not tell which case failed.
    for (const auto& [name, value] : c.env) described += name + "=" + value + " ";
    EXPECT_EQ(SystemDefaultLanguageId(lookup), c.expected) << described;
  }
  EXPECT_EQ(SubstituteSystemLanguage(0x1004), 0x0404u);
}

// The shipped English file: UTF-16 with a byte-order mark, every key the program looks up, format
// texts with their placeholders.
class ShippedLanguageFile : public ::testing::Test {
 protected:
  // A missing key comes back as #Error, the same text Language gives. That is not empty, so tests
  // that need a usable text check for both.
  std::u16string Text(std::string_view section, std::string_view key) const {
    return persistence::ReadIniString(file_, keys::FromUtf8(section), keys::FromUtf8(key),
                                      u"#Error");
  }
  std::filesystem::path file_ = std::filesystem::path(VARDEX_DATA_DIR) / "Lang0409.ini";
};

TEST_F(ShippedLanguageFile, IsUtf16WithAByteOrderMark) {
  const auto bytes = vardex::testing::ReadBytes(file_);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
}

TEST_F(ShippedLanguageFile, HoldsEveryKeyTheProgramLooksUp) {
  const auto& kKeys = vardex::testing::kLanguageTextKeys;
  for (const char* key : kKeys) {
    const std::u16string value = Text("TEXT", key);
    EXPECT_NE(value, u"#Error") << key;
    EXPECT_FALSE(value.empty()) << key;
  }
  for (int n = 1; n <= 11; ++n) {
    EXPECT_NE(Text("TEXT", "FUNC_KEY_DESC" + std::to_string(n)), u"#Error") << n;
  }
  for (const char* key : {"Usb", "Deng", "Light", "FX", "Speed", "Color", "JColor", "DC", "Tool"}) {
    EXPECT_NE(Text("LIGHT", key), u"#Error") << key;
  }
  // Mode texts have the bare number as their key, the same number that GetModeText takes.
  for (int mode = 1; mode <= 20; ++mode) {
    EXPECT_NE(Text("MODE", std::to_string(mode)), u"#Error") << mode;
  }
  EXPECT_EQ(Text("TEXT", "KEY_PROMPT_SET"), u" (");  // quoted to keep its blank
}

TEST_F(ShippedLanguageFile, NamesEveryKeyOfTheKeyTable) {
  for (const auto& row : keys::KeyCodeRecords()) {
    // Rows without a language key have no text to look for.
    if (row.languageKey.empty()) continue;
    const std::u16string value = Text("TEXT", row.languageKey);
    EXPECT_NE(value, u"#Error") << row.languageKey;
    EXPECT_FALSE(value.empty()) << row.languageKey;
  }
}

// Looks into the English texts themselves: the other files are compared with English, so a
// placeholder lost here would be missing from the reference as well.
TEST_F(ShippedLanguageFile, FormatTextsCarryTheirPlaceholders) {
  EXPECT_NE(Text("TEXT", "UNKNOWN_KEY").find(u"%d"), std::u16string::npos);
  EXPECT_NE(Text("TEXT", "PROFILE_FORMAT_ERROR").find(u"%s"), std::u16string::npos);
  EXPECT_NE(Text("TEXT", "MACRO_ERR_MAX").find(u"%d"), std::u16string::npos);
  EXPECT_NE(Text("TEXT", "MACRO_ACTION_ERR_DELAY_MAX").find(u"%d"), std::u16string::npos);
}

}  // namespace
}  // namespace vardex::persistence
