// The five shipped language files as the build makes them beside the programs: read through the
// program's own lookups, each has every key of the English file with the same placeholders, names
// the keys as that language's keycaps print them, and round-trips its script.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>

#include "keys/key_code_table.h"
#include "keys/text_encoding.h"
#include "persistence/app_settings.h"
#include "persistence/ini_document.h"
#include "persistence/language.h"
#include "persistence/language_source.h"
#include "persistence/text_codec.h"
#include "support/temp_folder.h"

namespace vardex::persistence {
namespace {

// Checks the five language files in the data folder against an expected table and against the
// English file. ReadLanguageFile decodes a file directly for the checks on its keys and
// placeholders, while the fixture's Language looks texts up by position. The loops run over the
// rows of kLanguages, so a further language needs a row there. Settings go to a temporary folder,
// apart from the language files.
const std::filesystem::path kInstall = std::filesystem::path(VARDEX_DATA_DIR);

// The twenty keys named most often (in the key editor, macro steps and tooltips) by their key
// table identifiers.
constexpr std::array<const char*, 20> kBusiestKeys = {
    "ESC",  "ENTER", "BS",      "TAB",       "SPACE", "DELETE", "INSERT",
    "HOME", "END",   "PAGE_UP", "PAGE_DOWN", "PRINT", "SCROLL", "PAUSE",
    "CAPS", "NUM",   "LCTRL",   "LSHIFT",    "LALT",  "RALT"};

// One expected row: index is the position passed to the lookups, and file must be the name built
// from the language id at that position. The texts are UTF-8, so looked-up UTF-16 texts are
// converted before comparing.
struct ShippedLanguage {
  int index;
  const char* file;
  const char* ownName;
  std::array<const char*, 20> keyNames;  // in the order of kBusiestKeys
};

const ShippedLanguage kLanguages[] = {
    {0, "Lang0409.ini", "English", {"Esc",         "Enter",      "Backspace", "Tab",
                                    "Space",       "Delete",     "Insert",    "Home",
                                    "End",         "Page Up",    "Page Down", "Print Screen",
                                    "Scroll Lock", "Pause",      "Caps Lock", "Num Lock",
                                    "Left Ctrl",   "Left Shift", "Left Alt",  "Right Alt"}},
    {1, "Lang0407.ini", "Deutsch", {"Esc",        "Eingabe",        "Rücktaste",      "Tab",
                                    "Leertaste",  "Entf",           "Einfg",          "Pos1",
                                    "Ende",       "Bild↑",          "Bild↓",          "Druck",
                                    "Rollen",     "Pause",          "Feststelltaste", "Num",
                                    "Strg links", "Umschalt links", "Alt links",      "Alt Gr"}},
    {2, "Lang040C.ini", "Français", {"Échap",       "Entrée",     "Retour arrière", "Tab",
                                     "Espace",      "Suppr",      "Inser",          "Début",
                                     "Fin",         "Pg préc",    "Pg suiv",        "Impr écran",
                                     "Arrêt défil", "Pause",      "Verr Maj",       "Verr Num",
                                     "Ctrl gauche", "Maj gauche", "Alt gauche",     "Alt Gr"}},
    {3,
     "Lang0C0A.ini",
     "Español",
     {"Esc",      "Intro",          "Retroceso",       "Tab",           "Espacio",
      "Supr",     "Insert",         "Inicio",          "Fin",           "Re Pág",
      "Av Pág",   "Impr Pant",      "Bloq Despl",      "Pausa",         "Bloq Mayús",
      "Bloq Num", "Ctrl izquierdo", "Mayús izquierdo", "Alt izquierdo", "Alt Gr"}},
    {4, "Lang0804.ini", "简体中文", {"Esc",         "Enter",    "Backspace", "Tab",
                                     "空格",        "Delete",   "Insert",    "Home",
                                     "End",         "Page Up",  "Page Down", "Print Screen",
                                     "Scroll Lock", "Pause",    "Caps Lock", "Num Lock",
                                     "左 Ctrl",     "左 Shift", "左 Alt",    "右 Alt"}},
};

// The bytes go through DecodeFileText before parsing, because the files are UTF-16 and IniDocument
// takes decoded text. The span points into bytes, which lives until the result is built.
IniDocument ReadLanguageFile(const std::string& name) {
  const std::string bytes = testing::ReadBytes(kInstall / name);
  return IniDocument(
      DecodeFileText(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())).text);
}

class ShippedLanguages : public ::testing::Test {
 protected:
  // Members are built in this order: settings_ needs the folder's path and language_ needs
  // settings_, so moving one up would use an unbuilt member.
  testing::TempFolder folder_;
  AppSettings settings_{SettingsPaths{kInstall, folder_ / "data", folder_ / "config"}};
  // The desktop language is fixed, so results do not depend on the machine; the tests pass the
  // position themselves.
  Language language_{kInstall, settings_, [] { return kEnglishUs; }};
};

TEST_F(ShippedLanguages, EachHasEveryKeyOfEnglishWithItsPlaceholders) {
  const IniDocument english = ReadLanguageFile("Lang0409.ini");
  for (const ShippedLanguage& shipped : kLanguages) {
    // FF FE is the little-endian UTF-16 mark. It is checked on the raw bytes because
    // ReadLanguageFile returns a parsed document.
    EXPECT_EQ(testing::ReadBytes(kInstall / shipped.file).substr(0, 2), "\xFF\xFE") << shipped.file;
    const IniDocument file = ReadLanguageFile(shipped.file);
    // Both checks return their findings as text, so comparing with an empty list makes a failure
    // print them.
    EXPECT_EQ(CheckLanguageText(file), std::vector<std::string>{}) << shipped.file;
    EXPECT_EQ(CompareWithReference(english, file), std::vector<std::string>{}) << shipped.file;
    EXPECT_EQ(LanguageIdAtIndex(shipped.index),
              kSupportedLanguages[static_cast<size_t>(shipped.index)]);
    // Ties position, id and file name together: position 1 is id 0x0407, whose file is
    // Lang0407.ini.
    EXPECT_EQ(LanguageFilePath(kInstall, LanguageIdAtIndex(shipped.index)).filename(),
              shipped.file);
  }
}

TEST_F(ShippedLanguages, NameThemselvesAndTheBusiestKeysAsTheirKeycapsPrint) {
  for (const ShippedLanguage& shipped : kLanguages) {
    EXPECT_EQ(keys::ToUtf8(language_.GetText("LANG_NAME", shipped.index)), shipped.ownName);
    for (size_t i = 0; i < kBusiestKeys.size(); ++i) {
      // kBusiestKeys and keyNames run in parallel: for i = 0 the key is IDS_KEYBOARD_ESC, expected
      // as Échap in the French row.
      const std::string key = std::string("IDS_KEYBOARD_") + kBusiestKeys[i];
      EXPECT_EQ(keys::ToUtf8(language_.GetText(key, shipped.index)), shipped.keyNames[i])
          << shipped.file << " " << key;
    }
  }
  // The Chinese file's script comes back whole from the UTF-16 file.
  EXPECT_EQ(language_.GetModeText(1, 4), u"波浪");
  EXPECT_EQ(language_.GetLightText("Usb", 4), u"回报率");
}

// vardexctl takes key and media names as arguments: within one language no two keys share one.
TEST_F(ShippedLanguages, KeyNamesAreDistinctWithinEachLanguage) {
  for (const ShippedLanguage& shipped : kLanguages) {
    // Fresh for each language, because two languages may use the same word, such as Tab.
    std::map<std::string, std::string> seen;
    for (const auto& row : keys::KeyCodeRecords()) {
      if (row.languageKey.empty()) continue;
      std::string name = keys::ToUtf8(language_.GetText(row.languageKey, shipped.index));
      // Folds case so that names differing just in case clash too. In the default C locale tolower
      // changes ASCII letters alone, so the bytes of UTF-8 sequences stay as they are; the cast
      // keeps them from reaching tolower as negative values.
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const auto [it, inserted] = seen.emplace(name, std::string(row.languageKey));
      // Several rows may share one language key and so one name; it is a clash when a different
      // key already holds the name.
      EXPECT_TRUE(inserted || it->second == row.languageKey)
          << shipped.file << " \"" << name << "\": " << it->second << " and " << row.languageKey;
    }
  }
}

}  // namespace
}  // namespace vardex::persistence
