/*
 * Checks that a skin's ini file, read through the store, matches names in any letter case, keeps
 * an empty value apart from a missing one, and gives the caller's default when the key or the
 * whole file is absent.
 */
#include "persistence/store_ini_source.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vardex::persistence {
namespace {

TEST(SkinIni, ReadsThroughTheStoreWithCaseInsensitiveNamesAndDefaults) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "skin_ini_test.ini";
  // The unnamed stream closes at the end of this statement, so the text is on disk before
  // OpenSkinIni runs.
  std::ofstream(path, std::ios::binary) << "[screen]\r\nmain=back.jpg\r\nMask=\r\n[BUTTONINFO]\r\n"
                                           "key_01e=10,20,30,40\r\n";
  const auto ini = OpenSkinIni(path);
  EXPECT_EQ(ini->GetString("SCREEN", "Main", ""), "back.jpg");
  EXPECT_EQ(ini->GetString("SCREEN", "Mask", "back.jpg"),
            "");  // present but empty: not the default
  EXPECT_EQ(ini->GetString("buttoninfo", "KEY_01E", "1,1,1,1,x"), "10,20,30,40");
  EXPECT_EQ(ini->GetString("BUTTONINFO", "KEY_0B7", "1,1,1,1,x"), "1,1,1,1,x");
  EXPECT_EQ(OpenSkinIni(path.string() + ".missing")->GetString("SCREEN", "Main", "d"), "d");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace vardex::persistence
