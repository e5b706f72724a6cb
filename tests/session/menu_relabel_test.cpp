// Menus relabelled from the language file.
#include "session/menu_relabel.h"

#include <gtest/gtest.h>

#include <map>

#include "support/temp_folder.h"

namespace vardex::session {
namespace {

using vardex::testing::TempFolder;
using vardex::testing::WriteBytes;

// Members are built in the order they are declared, before the constructor body runs, so language_
// exists before the install folder does. The tests write their language files later still, and the
// texts are found all the same.
class MenuRelabelTest : public ::testing::Test {
 protected:
  MenuRelabelTest() { std::filesystem::create_directories(installFolder_); }

  TempFolder folder_;
  persistence::SettingsPaths paths_{folder_ / "install", folder_ / "data", folder_ / "config"};
  std::filesystem::path installFolder_ = paths_.installFolder;
  persistence::AppSettings settings_{paths_};
  persistence::Language language_{installFolder_, settings_, [] { return 0x0409u; }};
};

TEST_F(MenuRelabelTest, MenusAreRelabelledByCommandSkippingAbsentOnes) {
  WriteBytes(installFolder_ / "Lang0409.ini",
             "[TEXT]\nMENU_1=Restore\nMENU_2=Back up\nMENU_4=Update\n");
  struct FakeMenu final : RelabelableMenu {
    std::map<int, std::u16string> items{{32776, u""}, {32777, u""}, {32779, u""}};
    bool HasCommand(int command) const override { return items.count(command) != 0; }
    // operator[] would add an entry for a command the menu lacks, so the size check at the end
    // catches a label set without asking HasCommand first.
    void SetCommandText(int command, const std::u16string& text) override { items[command] = text; }
  } menu;
  EXPECT_EQ(RelabelMenu(menu, kBackupMenuLabels, language_, 0), 3);
  EXPECT_EQ(menu.items[32776], u"Restore");
  EXPECT_EQ(menu.items[32779], u"Update");
  EXPECT_EQ(menu.items.size(), 3u);
}

// The Language menu names each language in its own words, in the order of those names, and marks
// the current one; a missing file shows the lookup's error text rather than hiding the item.
TEST_F(MenuRelabelTest, LanguageChoicesNameEachLanguageInItsOwnWords) {
  WriteBytes(installFolder_ / "Lang0409.ini", "[TEXT]\nLANG_NAME=English\n");
  WriteBytes(installFolder_ / "Lang0407.ini", "[TEXT]\nLANG_NAME=Deutsch\n");
  // The letter a is written as \x61 because a hex escape takes in every hex digit that follows,
  // and \xA7a would be read as one number too large for a char.
  WriteBytes(installFolder_ / "Lang040C.ini", "[TEXT]\nLANG_NAME=Fran\xC3\xA7\x61is\n");
  WriteBytes(installFolder_ / "Lang0C0A.ini", "[TEXT]\nLANG_NAME=Espa\xC3\xB1ol\n");
  ASSERT_TRUE(language_.ChooseLanguage(3));
  const auto choices = LanguageChoices(language_);
  ASSERT_EQ(choices.size(), 5u);
  // Four files were written for five choices, so the last one falls back to the error text.
  const std::u16string names[] = {u"Deutsch", u"English", u"Español", u"Français", u"#Error"};
  for (size_t i = 0; i < choices.size(); ++i) {
    EXPECT_EQ(choices[i].languageIndex, kLanguageMenuOrder[i]);
    EXPECT_EQ(choices[i].name, names[i]) << i;
    EXPECT_EQ(choices[i].current, choices[i].languageIndex == 3) << i;
  }
}

}  // namespace
}  // namespace vardex::session
