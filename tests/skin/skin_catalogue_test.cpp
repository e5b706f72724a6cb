/*
 * Pins down the catalogue tables that tie key names, picture slots and picture files to windows.
 * Some checks walk whole tables for duplicates, others compare chosen entries with literal values,
 * so a deliberate change to such an entry needs the same change here.
 */
#include "skin/core/skin_catalogue.h"

#include <gtest/gtest.h>

#include <set>

namespace vardex::skin {
namespace {

TEST(SkinCatalogue, KeyNamesUseThreeUpperCaseHexDigitsOfTheRow) {
  EXPECT_EQ(KeySkinName(0xB7), "KEY_0B7");  // Print
  EXPECT_EQ(KeySkinName(0x56), "KEY_056");  // the ISO key
  EXPECT_EQ(KeySkinName(0x1E), "KEY_01E");
  EXPECT_EQ(GKeySkinName(9), "FUNC_G9");
}

TEST(SkinCatalogue, TheKeyboardHas105DistinctKeysAndNoKeyNameIsListedTwicePerWindow) {
  const auto rows = KeyboardKeyRows();
  // The set folds repeats together, so a row listed twice in place of another would bring the
  // count below 105.
  EXPECT_EQ(std::set<std::uint16_t>(rows.begin(), rows.end()).size(), 105u);
  for (const WindowSkinSpec& window : AllWindowSkins()) {
    // A fresh set for each window: two windows may use the same key name, one window may not.
    std::set<std::string_view> names;
    for (const SkinKeySpec& key : window.keys) {
      EXPECT_TRUE(names.insert(key.key).second) << window.iniFile << " " << key.key;
    }
  }
}

TEST(SkinCatalogue, SlotChoicesFollowTheWindowTables) {
  const auto looksOf = [](WindowId id, std::string_view key) {
    for (const SkinKeySpec& k : WindowSkin(id).keys) {
      if (k.key == key) return k.looks;
    }
    // A missing key is reported by name, and the empty looks returned let the remaining
    // comparisons run.
    ADD_FAILURE() << key;
    return LookSlots{};
  };
  using P = Pic;
  EXPECT_EQ(looksOf(WindowId::Main, "VELNOR_LINK"),
            (LookSlots{P::Normal, P::Hover, P::Fourth, P::Normal, P::Normal}));
  EXPECT_EQ(looksOf(WindowId::Main, "CONTROL2_APPLY"),
            (LookSlots{P::Normal, P::Hover, P::Pressed, P::Fourth, P::Normal}));
  EXPECT_EQ(looksOf(WindowId::Main, "LOCK_CAPS"),
            (LookSlots{P::Normal, P::Normal, P::Normal, P::Normal, P::Hover}));
  EXPECT_EQ(looksOf(WindowId::Main, "FLIP_0"),
            (LookSlots{P::Normal, P::Normal, P::Normal, P::Normal, P::Fourth}));
  EXPECT_EQ(KeyLooks(), (LookSlots{P::Normal, P::Hover, P::Pressed, P::Normal, P::Fourth}));
  EXPECT_EQ(WindowSkin(WindowId::Update).sets[0].files[3], "update_over.jpg");
  EXPECT_EQ(WindowSkin(WindowId::Composite).sets[0].files[3], "key_normal.jpg");
}

}  // namespace
}  // namespace vardex::skin
