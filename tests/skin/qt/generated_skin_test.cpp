// The skin that vardex-skingen writes into the build tree: every file the windows read exists and
// decodes, every skin key is placed inside its window, and the outline is not a rectangle.
#include "devicemodel/key_colour_image.h"
#include "persistence/store_ini_source.h"
#include "qt_test_support.h"
#include "skin/core/ini_source.h"
#include "skin/core/skin_catalogue.h"
#include "skin/core/skin_rect.h"
#include "skin/qt/state_canvas.h"
#include "skin/qt/window_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace vardex::skin {
namespace {

// The path is a compile definition, so the tests read the skin of the build they were compiled in.
const std::filesystem::path kSkins = VARDEX_GENERATED_SKIN_DIR;

// Gathers the names of all button rectangles a window needs. The Main window adds to its own table
// nine G keys, six D keys and one name for each keyboard row.
std::vector<std::string> ImageKeys(const WindowSkinSpec& window) {
  std::vector<std::string> keys;
  for (const SkinKeySpec& k : window.keys) keys.emplace_back(k.key);
  if (window.id == WindowId::Main) {
    for (int n = 1; n <= 9; ++n) keys.push_back(GKeySkinName(n));
    for (int n = 1; n <= 6; ++n) keys.push_back(DKeySkinName(n));
    for (std::uint16_t row : KeyboardKeyRows()) keys.push_back(KeySkinName(row));
  }
  return keys;
}

class GeneratedSkinTest : public testing::TestWithParam<WindowId> {
 protected:
  // The base class is gtest's parameterised one and not QtTest, so the application has to be
  // created here before pictures are loaded.
  GeneratedSkinTest() { test::App(); }
};

TEST_P(GeneratedSkinTest, EveryKeyIsPlacedInsideTheWindowAndEveryPictureDecodes) {
  const WindowSkinSpec& window = WindowSkin(GetParam());
  const auto ini = persistence::OpenSkinIni(kSkins / std::string(window.iniFile));
  const QImage back = LoadSkinPicture(kSkins, ini->GetString(kScreenSection, "Main", ""));
  const QImage mask = LoadSkinPicture(kSkins, ini->GetString(kScreenSection, "Mask", ""));
  ASSERT_FALSE(back.isNull()) << window.iniFile;
  // The region is computed in mask pixels; equal sizes make these window coordinates as well.
  ASSERT_EQ(mask.size(), back.size());
  const QRect client(QPoint(0, 0), back.size());
  for (const std::string& key : ImageKeys(window)) {
    const SkinRect r = ReadSkinRect(*ini, kButtonSection, key);
    // The containment check alone would let a parked key through, because a tiny rectangle such as
    // 1,1,1,1 also lies inside the window.
    EXPECT_FALSE(IsParkedAtOrigin(r)) << key;
    EXPECT_TRUE(client.contains(QRect(r.x, r.y, r.w, r.h))) << key;
  }
  for (const PictureSet& set : window.sets) {
    for (std::string_view file : set.files) {
      // A button copies its look from the state picture at its own window position, so every state
      // picture has to cover the same area as the background. A file that fails to load has size 0
      // by 0 and fails here too.
      EXPECT_EQ(LoadSkinPicture(kSkins, file).size(), back.size()) << file;
    }
  }
  const QRegion shape = RegionFromMask(mask);
  EXPECT_FALSE(shape.contains(QPoint(0, 0))) << "corners are cut";
  // A region of one rectangle would be a plain rectangular window.
  EXPECT_GT(shape.rectCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Windows, GeneratedSkinTest,
                         testing::Values(WindowId::Main, WindowId::Composite, WindowId::Profile,
                                         WindowId::Update));

TEST(GeneratedSkin, MainWindowExtrasAndPanelBitmapsExist) {
  test::App();
  const auto ini = persistence::OpenSkinIni(kSkins / "Main.ini");
  const QImage sprite = LoadSkinPicture(kSkins, kArrowSprite);
  ASSERT_FALSE(sprite.isNull());
  for (std::string_view key : {kLeftArrowUp, kLeftArrowDown, kRightArrowUp, kRightArrowDown}) {
    const SkinRect at = ReadSkinRect(*ini, kSpriteSection, key);
    // Sprite positions in the ini count from one: 19,4 means pixel (18, 3). Only the top left
    // corner of each arrow is checked.
    EXPECT_TRUE(sprite.rect().contains(QPoint(at.x - 1, at.y - 1))) << key;
  }
  EXPECT_FALSE(LoadSkinPicture(kSkins, kMarkOffPicture).isNull());
  EXPECT_FALSE(LoadSkinPicture(kSkins, kMarkOnPicture).isNull());
  std::vector<std::string> bitmaps(LightingPanelBitmaps().begin(), LightingPanelBitmaps().end());
  // The three numbered series differ in their start: busy frames and swatches run from 1 up to and
  // including their count, slider levels from 0 to one less than theirs.
  for (int i = 1; i <= kBusyFrames; ++i) bitmaps.push_back("jdt" + std::to_string(i) + ".bmp");
  for (int i = 0; i < kSliderLevels; ++i) bitmaps.push_back(std::to_string(i) + ".bmp");
  for (int i = 1; i <= kSwatches; ++i) bitmaps.push_back("Color" + std::to_string(i) + ".bmp");
  for (const std::string& name : bitmaps)
    EXPECT_FALSE(LoadSkinPicture(kSkins, name).isNull()) << name;
  // Searching backwards from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(ini->GetString(kScreenSection, "Link", "").rfind("https://", 0), 0u);
}

// Entries of the factory schemes are keyed by the light's colour index in the per-key colour
// image, not by the key's place in the keyboard view.
std::optional<int> ColourIndexOfRow(std::uint16_t row) {
  // The offset of a row in this list is its view position, which the device model turns into a
  // colour index. The tests below pass only rows taken from the same list, so the search finds
  // them.
  const auto rows = KeyboardKeyRows();
  const auto it = std::find(rows.begin(), rows.end(), row);
  if (it == rows.end()) return std::nullopt;
  return devicemodel::ColourIndexOfViewPosition(static_cast<int>(it - rows.begin()));
}

TEST(GeneratedSkin, UserColourTemplateHoldsTenNamedSchemesOfEveryKeyByColourIndex) {
  const auto ini = persistence::OpenSkinIni(kSkins / std::string(kUserColourTemplate));
  EXPECT_EQ(ini->GetString("PRESENTMODE", "mode", ""), "0");
  std::set<std::string> names;
  for (int n = 0; n < 10; ++n) {
    // Equal names collapse in the set, so the final count of 10 proves that no two schemes share a
    // name.
    names.insert(ini->GetString("MODENAME", std::to_string(n), ""));
    const std::string section = "Mode" + std::to_string(n);
    const std::string base = ini->GetString(section, "jcolor", "");
    // The Fn light is added by its own constant; the other indexes are derived from the keyboard
    // rows.
    std::vector<int> indices{devicemodel::kFnColourIndex};
    for (std::uint16_t row : KeyboardKeyRows()) indices.push_back(*ColourIndexOfRow(row));
    for (int index : indices) {
      const std::string entry = ini->GetString(section, std::to_string(index), "");
      ASSERT_FALSE(entry.empty()) << section << " light " << index;
      // An entry is a colour followed by a flag. In 255,32,32,1 the last comma splits off the flag
      // 1 and leaves the colour 255,32,32.
      const bool marked = entry.substr(entry.rfind(',') + 1) == "1";
      // Holds in both directions: a light in the scheme's base colour must be flagged, and a light
      // in another colour must not be.
      EXPECT_EQ(marked, entry.substr(0, entry.rfind(',')) == base) << section << " " << index;
    }
  }
  EXPECT_EQ(names.size(), 10u);
}

TEST(GeneratedSkin, WasdSchemeLightsWasdAndTheArrowsByName) {
  const auto ini = persistence::OpenSkinIni(kSkins / std::string(kUserColourTemplate));
  // Ties the name to its number, since the entries below are read from section Mode1. With another
  // scheme there, every comparison would fail for the wrong reason.
  ASSERT_EQ(ini->GetString("MODENAME", "1", ""), "WASD");
  // W, A, S, D and the four arrows, by key row.
  const std::set<std::uint16_t> lit = {0x11, 0x1E, 0x1F, 0x20, 0xC8, 0xCB, 0xD0, 0xCD};
  for (std::uint16_t row : KeyboardKeyRows()) {
    const std::string entry = ini->GetString("Mode1", std::to_string(*ColourIndexOfRow(row)), "");
    // All rows are checked, not just the eight lit ones, so a light that is on by mistake fails as
    // well.
    EXPECT_EQ(entry, lit.count(row) ? "255,32,32,1" : "40,40,48,0") << "key row " << row;
  }
}

}  // namespace
}  // namespace vardex::skin
