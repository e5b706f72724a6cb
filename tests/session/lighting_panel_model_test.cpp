// The lighting panel's logic against the simulated keyboard: what each control writes (frames
// and the keyboard's storage), the lighting switch, the user colour schemes with their files,
// and the lighting default.
#include "session/lighting_panel_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devicemodel/keyboard_writer.h"
#include "devicemodel/lighting_io.h"
#include "devicemodel/sim_connection.h"
#include "hostmodel/host_model.h"
#include "kbsim/sim_frame.h"
#include "keys/language_texts.h"
#include "persistence/app_settings.h"
#include "persistence/ini_store.h"
#include "persistence/user_data_folder.h"
#include "session/headless_key_buttons.h"
#include "session/sequence_adapters.h"
#include "session/sequence_controller.h"
#include "session/user_colour_check.h"
#include "support/frame_text.h"
#include "support/temp_folder.h"

namespace vardex::session {
namespace {

namespace dm = devicemodel;
using persistence::UserColourFile;

constexpr int kEscIndex = 0;  // colour index of Esc (view position 37)
constexpr int kF1Index = 1;

// Keeps problems and switch changes in the order they arrive, so comparing a whole vector also
// proves that nothing was reported twice. Scheme and value notifications are dropped, and so is
// the path that comes with a problem.
struct RecordingObserver final : LightingPanelObserver {
  int selections = 0;
  std::vector<bool> switches;
  std::vector<SchemeProblem> problems;
  void EffectSelected() override { ++selections; }
  void SwitchChanged(bool on) override { switches.push_back(on); }
  void SchemesChanged() override {}
  void ValuesChanged() override {}
  void Problem(SchemeProblem problem, const std::filesystem::path&) override {
    problems.push_back(problem);
  }
};

// Reads in binary so that the \r\n line ends survive and files can be compared byte for byte. A
// file that can't be opened gives an empty string, not an error.
std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The leading :: matters: inside vardex, plain testing finds vardex::testing, the project's own
// helpers, before GoogleTest's namespace.
class LightingPanelModelTest : public ::testing::Test {
 protected:
  // The model is built in the initialiser list, before the body has created any folder or file, so
  // its scheme data has to come from later calls such as FillSchemeList.
  LightingPanelModelTest()
      : paths_{folder_.Path() / "install", folder_.Path() / "data", folder_.Path() / "config"},
        settings_(paths_),
        model_(conn_.link, conn_.app, lighting_, settings_) {
    std::filesystem::create_directories(paths_.installFolder / "Skins");
    // The template must be on disk before EnsureUserDataFolder runs, because the profiles' scheme
    // files start from it. The unnamed stream closes at the end of this statement, so the text is
    // complete by then. It selects scheme 1, whose Esc entry is blue with flag 1, matching its
    // base colour (jcolor); several tests rely on these values.
    std::ofstream(persistence::UserColourTemplatePath(paths_))
        << "[PRESENTMODE]\r\nmode=1\r\n[MODENAME]\r\n0=Factory\r\n1=Second\r\n"
           "[Mode1]\r\ntool=1\r\njcolor=0,0,255\r\ncolor=0,255,0\r\n0=0,0,255,1\r\n";
    persistence::EnsureUserDataFolder(paths_);
    model_.SetObserver(&observer_);
  }

  // These checks sit here and not in the constructor because ASSERT macros return from the
  // function, which a constructor does not allow. The model shares lighting_ by reference, so
  // filling it here also fills the panel. The reset drops the frames of this setup traffic,
  // leaving tests to see only their own.
  void SetUp() override {
    ASSERT_TRUE(conn_.connected);
    ASSERT_EQ(dm::ReadLighting(conn_.link, lighting_), device::DeviceResult::Ok);
    conn_.keyboard->ResetStats();
  }

  // Offers exactly these effects (the program's copy of the device block).
  void Offer(std::initializer_list<uint8_t> effects) {
    // Clears the slots first, since a zero slot counts as empty and EffectList skips it. The copy
    // has no bound of its own: pass at most kBlockEffectSlotCount effects.
    std::fill_n(lighting_.block.begin() + dm::kBlockEffectSlots, dm::kBlockEffectSlotCount, 0);
    std::copy(effects.begin(), effects.end(), lighting_.block.begin() + dm::kBlockEffectSlots);
  }
  // Turns an effect number into its list position, as a click in the list would. A failed ASSERT
  // leaves only this helper, so the calling test carries on after an effect that isn't offered.
  void Select(uint8_t effect) {
    const auto list = model_.EffectList();
    const auto it = std::find(list.begin(), list.end(), effect);
    ASSERT_NE(it, list.end());
    model_.SelectEffectAt(static_cast<int>(it - list.begin()));
  }

  // The frames sent since the last reset: "1" BeginConfig, "2" EndConfig, otherwise
  // "<command>@<offset> <payload in hex>".
  std::vector<std::string> Frames() const {
    std::vector<std::string> out;
    for (const auto& f : conn_.keyboard->LastFrames()) {
      const int command = f[kbsim::kFrameCommand];
      if (command == 1 || command == 2) {
        out.push_back(std::to_string(command));
        continue;
      }
      out.push_back(testing::FrameText(f));
    }
    return out;
  }
  std::vector<uint8_t> Stored(kbsim::SimArea area, size_t offset, size_t length) const {
    // Storage is held in a local because the span below points into it; the bytes are copied into
    // the returned vector before it goes away.
    const kbsim::SimStorage storage = conn_.keyboard->Storage();
    const auto bytes = storage.Area(area).subspan(offset, length);
    return {bytes.begin(), bytes.end()};
  }
  std::filesystem::path SchemeFile(int profile) const {
    return persistence::UserColourFilePath(paths_.userDataFolder, profile);
  }

  // Declaration order is construction order: paths_ needs folder_, settings_ needs paths_, and
  // model_ needs the connection, the lighting copies and the settings. Keep model_ last, so that
  // it is also destroyed before everything it refers to.
  vardex::testing::TempFolder folder_;
  persistence::SettingsPaths paths_;
  persistence::AppSettings settings_;
  vardex::testing::SimConnection conn_;
  dm::LightingCopies lighting_;
  RecordingObserver observer_;
  LightingPanelModel model_;
};

TEST_F(LightingPanelModelTest, TwoEntryListShowsTheSchemeControlsForItsSecondEntry) {
  Offer({1, 20});
  // With the switch off, Controls() reports no groups at all, so the scheme controls could not be
  // checked without this step. The reset after it leaves only the frames of the selection.
  ASSERT_TRUE(model_.TurnLightingSwitchOn());
  conn_.keyboard->ResetStats();
  EXPECT_EQ(model_.EffectList(), (std::vector<uint8_t>{1, 20}));
  model_.SelectEffectAt(1);
  EXPECT_EQ(model_.Effect(), 20);
  EXPECT_EQ(model_.Controls(), (EffectControls{.userScheme = true}));
  // Effect 20 is 0x14, written to byte 0 of profile 0's parameters inside one begin/end bracket.
  EXPECT_EQ(Frames(), (std::vector<std::string>{"1", "6@0 14", "2"}));
  EXPECT_EQ(observer_.selections, 1);
}

TEST_F(LightingPanelModelTest, EffectSelectionWritesTheEffectAndOnlyTheListedMultiColourByte) {
  Offer({1, 4, 5, 12, 19, 25});
  // Set so that a multi-colour write would show up as 01 at offset 4. Effect 5 sends it in the
  // same bracket as the effect; 4 and 12 must not, even though the flag is on.
  lighting_.panel.multiColour = true;
  struct Case {
    uint8_t effect;
    std::vector<std::string> frames;
  };
  // Effects 19 and 25 send no frames at all, yet the model still takes them as its current effect.
  const Case cases[] = {
      {4, {"1", "6@0 04", "2"}},
      {5, {"1", "6@0 05", "6@4 01", "2"}},
      {12, {"1", "6@0 0c", "2"}},
      {19, {}},
      {25, {}},
  };
  for (const Case& c : cases) {
    conn_.keyboard->ResetStats();
    Select(c.effect);
    EXPECT_EQ(Frames(), c.frames) << "effect " << int(c.effect);
    EXPECT_EQ(model_.Effect(), c.effect);
  }
  // The keyboard holds the last handled effect; the unhandled ones never reached it.
  EXPECT_EQ(Stored(kbsim::SimArea::Params, 0, 1), std::vector<uint8_t>{12});
}

TEST_F(LightingPanelModelTest, ControlGroupsFollowTheEffectWhileTheSwitchIsOn) {
  // The effect is set directly in the shared panel, without a selection, which shows that
  // Controls() works from the current panel and switch state on each call and keeps no earlier
  // result.
  lighting_.panel.effect = 1;
  EXPECT_EQ(model_.Controls(), EffectControls{}) << "switch off: only the switch shows";
  ASSERT_TRUE(model_.TurnLightingSwitchOn());
  const std::pair<int, EffectControls> cases[] = {
      {1, {.speed = true, .direction = true, .singleColour = true}},
      {4, {.speed = true}},
      {6, {.groupColour = true}},
      {10, {.speed = true, .singleColour = true}},
      {12, {.speed = true, .direction = true}},
      {17, {.options = true}},
      {18, {.direction = true}},
      {19, {}},
  };
  for (const auto& [effect, controls] : cases) {
    lighting_.panel.effect = static_cast<uint8_t>(effect);
    EXPECT_EQ(model_.Controls(), controls) << "effect " << effect;
  }
  EXPECT_EQ(DirectionPicturesOf(2), DirectionPictures::kSecond);
  EXPECT_EQ(DirectionPicturesOf(12), DirectionPictures::kThird);
  EXPECT_EQ(DirectionPicturesOf(18), DirectionPictures::kFirst);
}

TEST_F(LightingPanelModelTest, SlidersWriteOnlyChangesAndTheSpeedRunsBackwards) {
  // A profile's parameters take 42 bytes, so profile 2 starts at 84: brightness is byte 85 and
  // speed byte 86.
  conn_.link.currentProfileIndex = 2;
  lighting_.panel.speed = 2;
  lighting_.panel.brightness = 4;
  // The stored speed is 5 minus the slider position. Speed 2 is position 3, so moving to 5 stores
  // 0, the repeat sends nothing, and moving to 0 stores 5.
  model_.MoveSpeedSlider(5);  // right end
  model_.MoveSpeedSlider(5);
  model_.MoveSpeedSlider(0);  // left end
  // Position 4 equals the current brightness and sends nothing. Position 9 is limited to 5, which
  // differs from 4 and so is written.
  model_.MoveBrightnessSlider(4);
  model_.MoveBrightnessSlider(9);  // clamped to 5
  EXPECT_EQ(Frames(), (std::vector<std::string>{"1", "6@86 00", "2", "1", "6@86 05", "2", "1",
                                                "6@85 05", "2"}));
  EXPECT_EQ(model_.SpeedPosition(), 0);
  EXPECT_EQ(model_.BrightnessPosition(), 5);
}

TEST_F(LightingPanelModelTest, ColourGroupsWriteTheSwitchAndColourTogether) {
  // Both multi-colour flags start on, so the checks below show that picking one colour clears the
  // two of them and stores the colour in both the single and the multi field.
  lighting_.panel.multiColour = true;
  lighting_.panel.secondMultiColour = 1;
  model_.ChooseGroupColour({0x12, 0x34, 0x56});
  EXPECT_FALSE(model_.Panel().multiColour);
  EXPECT_EQ(model_.Panel().secondMultiColour, 0);
  EXPECT_EQ(model_.Panel().colourSingle, (dm::Rgb{0x12, 0x34, 0x56}));
  EXPECT_EQ(model_.Panel().colourMulti, (dm::Rgb{0x12, 0x34, 0x56}));
  model_.ToggleGroupMultiColour();
  EXPECT_EQ(model_.Panel().secondMultiColour, 1);
  model_.ToggleMultiColour();
  model_.ChooseDirection(dm::kDirectionLeft);
  model_.ChooseDirection(7);  // not a direction: ignored
  model_.ChooseOption(3);
  // Choosing the colour sends the cleared flag (offset 4) and the three colour bytes (offset 5) in
  // one bracket. Both toggles write that same flag byte, first 01 and then 00. Direction left goes
  // out as ff at offset 3 and the option at offset 17; direction 7 leaves no frame.
  EXPECT_EQ(Frames(),
            (std::vector<std::string>{"1", "6@4 00", "6@5 123456", "2", "1", "6@4 01", "2", "1",
                                      "6@4 00", "2", "1", "6@3 ff", "2", "1", "6@17 03", "2"}));
  EXPECT_EQ(Stored(kbsim::SimArea::Params, 3, 5),
            (std::vector<uint8_t>{0xff, 0x00, 0x12, 0x34, 0x56}));
}

TEST_F(LightingPanelModelTest, SwitchTurnsOnOnlyAfterTheProfileSwitchWentThrough) {
  // The fallback "none" tells an entry that was never written from a stored "0".
  const auto stored = [&] {
    return persistence::ReadIniString(persistence::LightingSwitchFilePath(paths_), u"KEYCOLOR",
                                      u"DengCheck", u"none");
  };
  // A refused profile switch must leave no trace: the panel's switch stays off, nothing is stored,
  // and the observer hears nothing, which is why its list below starts with the later success.
  model_.SetProfileSwitch([](int) { return false; });
  EXPECT_FALSE(model_.TurnLightingSwitchOn());
  EXPECT_FALSE(model_.LightingSwitchOn());
  EXPECT_EQ(stored(), u"none");

  int asked = -1;
  model_.SetProfileSwitch([&](int profile) {
    asked = profile;
    return true;
  });
  EXPECT_TRUE(model_.TurnLightingSwitchOn());
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(stored(), u"1");
  model_.TurnLightingSwitchOff();
  EXPECT_EQ(stored(), u"0");
  EXPECT_EQ(observer_.switches, (std::vector<bool>{true, false}));

  // The stored state is read once, when the panel is made.
  settings_.WriteLightingSwitch(true);
  // A second model on the same settings is needed here, because model_ does not pick up a value
  // written behind its back.
  LightingPanelModel another(conn_.link, conn_.app, lighting_, settings_);
  EXPECT_TRUE(another.LightingSwitchOn());
}

TEST_F(LightingPanelModelTest, ToolZeroUnmarksAKeyThatABaseColourChangeThenLeavesAlone) {
  Offer({1, 20});
  Select(20);
  model_.FillSchemeList(0);
  model_.ChooseTool(kToolBaseColour);
  model_.ChooseBaseColour({0, 0, 255});
  // Painting with the base colour tool marks a key. The marks decide which keys follow a later
  // change of the base colour.
  ASSERT_TRUE(model_.PaintKey(kEscIndex));
  ASSERT_TRUE(model_.PaintKey(kF1Index));
  EXPECT_TRUE(model_.Marked(0, kEscIndex));

  model_.ChooseSecondColour({0, 255, 0});
  model_.ChooseTool(kToolSecondColour);
  conn_.keyboard->ResetStats();
  // Painting over a marked key with the second colour writes just that key's three bytes, at
  // offset 0 for Esc, and takes the mark away.
  ASSERT_TRUE(model_.PaintKey(kEscIndex));
  EXPECT_EQ(Frames(), (std::vector<std::string>{"1", "17@0 00ff00", "2"}));
  EXPECT_FALSE(model_.Marked(0, kEscIndex));

  // Base colour turns from blue to yellow. F1 is still marked and follows, at bytes 3 to 5; Esc
  // lost its mark and stays green.
  model_.ChooseBaseColour({255, 255, 0});
  EXPECT_EQ(Stored(kbsim::SimArea::Colours, 0, 6),
            (std::vector<uint8_t>{0, 255, 0, 255, 255, 0}));  // Esc green, F1 recoloured
  const UserColourFile file(paths_.userDataFolder, 0);
  const int scheme = model_.SelectedScheme();
  // The file's colour numbers hold red in the lowest byte, the reverse of the device's byte order:
  // yellow {255, 255, 0} is 0x00FFFF. Flag 0 records that Esc no longer belongs to the base
  // colour.
  EXPECT_EQ(file.ReadKeyColour(scheme, kEscIndex).colour, 0x00FF00u);
  EXPECT_EQ(file.ReadKeyColour(scheme, kEscIndex).flag, 0);
  EXPECT_EQ(file.ReadKeyColour(scheme, kF1Index).colour, 0x00FFFFu);
  EXPECT_EQ(file.ReadSchemeTools(scheme).baseColour, 0x00FFFFu);
  // A later load marks exactly the keys that carry the base colour.
  model_.RecomputeMarks();
  EXPECT_FALSE(model_.Marked(0, kEscIndex));
  EXPECT_TRUE(model_.Marked(0, kF1Index));
}

TEST_F(LightingPanelModelTest, PaintingNeedsTheUserSchemeEffectAndASchemeKey) {
  Offer({1, 20});
  Select(1);
  conn_.keyboard->ResetStats();
  EXPECT_FALSE(model_.PaintKey(kEscIndex));
  Select(20);
  // Selecting effect 20 sends frames of its own, so the count is cleared again before the two
  // refused keys: a G key, which has a colour index but no place in a scheme, and an index below
  // the range.
  conn_.keyboard->ResetStats();
  EXPECT_FALSE(model_.PaintKey(dm::kGKeyColourIndex));
  EXPECT_FALSE(model_.PaintKey(-1));
  EXPECT_TRUE(Frames().empty());
}

TEST_F(LightingPanelModelTest, ChoosingASchemeStoresItAndWritesItsColours) {
  model_.FillSchemeList(0);
  const UserColourFile file(paths_.userDataFolder, 0);
  // Written to the file after the list was filled, so the blue can reach the keyboard only if
  // ChooseScheme reads the key colours from disk. 0xFF0000 is blue because red is the lowest byte.
  file.WriteKeyColour(4, kEscIndex, 0xFF0000, 1);  // blue
  conn_.keyboard->ResetStats();
  model_.ChooseScheme(4);
  EXPECT_EQ(file.ReadPresentMode(), 4);
  EXPECT_EQ(model_.SelectedScheme(), 4);
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 10u);  // one bracket, 8 chunks of 54 bytes
  // Esc comes first as 0000ff, then F1 as ff0000: scheme 4 has no entry for F1, and a key without
  // an entry is sent as red.
  EXPECT_EQ(frames[1].substr(0, 17), "17@0 0000ffff0000");
  EXPECT_EQ(Stored(kbsim::SimArea::Colours, 0, 3), (std::vector<uint8_t>{0, 0, 255}));
  EXPECT_TRUE(model_.Marked(0, kEscIndex));
}

TEST_F(LightingPanelModelTest, DamagedSchemeFileIsReportedOnceAndKeepsEverythingElse) {
  // Scheme 2 is the selected one and has two bad entries, a tool number out of range and a key
  // colour that is no number. The good entries around them show what has to survive.
  const std::string damaged =
      "[PRESENTMODE]\r\nmode=2\r\n[MODENAME]\r\n0=Keep me\r\n2=Broken\r\n"
      "[Mode2]\r\ntool=7\r\n0=red\r\n[Mode5]\r\n0=1,2,3,1\r\n";
  std::ofstream(SchemeFile(0), std::ios::binary | std::ios::trunc) << damaged;
  model_.FillSchemeList(0);
  // Filling the list again reads the same damage, but the user must be told only once.
  model_.FillSchemeList(0);
  EXPECT_EQ(observer_.problems, std::vector<SchemeProblem>{SchemeProblem::kFileDamaged});
  EXPECT_EQ(model_.SchemeNames()[0], u"Keep me");
  // The unusable tool 7 falls back to the second colour tool, in memory only; the file keeps its
  // 7.
  EXPECT_EQ(model_.Tools().tool, kToolSecondColour);
  EXPECT_EQ(Slurp(SchemeFile(0)), damaged) << "reading changes nothing";

  // A rename touches only its own entry.
  ASSERT_TRUE(model_.RenameScheme(2, u"  Fixed  "));
  EXPECT_EQ(Slurp(SchemeFile(0)),
            "[PRESENTMODE]\r\nmode=2\r\n[MODENAME]\r\n0=Keep me\r\n2=\"  Fixed  \"\r\n"
            "[Mode2]\r\ntool=7\r\n0=red\r\n[Mode5]\r\n0=1,2,3,1\r\n");
  EXPECT_EQ(UserColourFile(paths_.userDataFolder, 0).ReadModeName(2), u"  Fixed  ");
}

TEST_F(LightingPanelModelTest, DamageCheckTellsBadEntriesFromMissingOnes) {
  // A missing entry is not damage, so an empty file passes, as do flag 7 and a space before a
  // number. Mode 10, a colour with two parts, a part above 255 and a fifth field are damage.
  const std::pair<const char*, bool> cases[] = {
      {"", false},
      {"[Mode0]\r\n0=255,0,0,7\r\njcolor= 1,2,3\r\n", false},
      {"[PRESENTMODE]\r\nmode=10\r\n", true},
      {"[Mode0]\r\ncolor=1,2\r\n", true},
      {"[Mode0]\r\n12=256,0,0,1\r\n", true},
      {"[Mode0]\r\n12=1,2,3,1,9\r\n", true},
      {"[Mode3]\r\n12=junk\r\n", false},  // another scheme than the one read
  };
  for (const auto& [text, damaged] : cases) {
    std::ofstream(SchemeFile(1), std::ios::binary | std::ios::trunc) << text;
    EXPECT_EQ(UserColourFileDamaged(SchemeFile(1), 0), damaged) << text;
  }
  // The file has to go first, since create_directory fails while a regular file holds that name.
  std::filesystem::remove(SchemeFile(1));
  std::filesystem::create_directory(SchemeFile(1));  // not a file at all
  EXPECT_TRUE(UserColourFileDamaged(SchemeFile(1), 0));
}

TEST_F(LightingPanelModelTest, TooLongSchemeNameIsRefusedAndNothingChanges) {
  model_.FillSchemeList(0);
  const std::string before = Slurp(SchemeFile(0));
  EXPECT_FALSE(model_.RenameScheme(1, std::u16string(kMaxSchemeNameLength + 1, u'x')));
  EXPECT_EQ(observer_.problems, std::vector<SchemeProblem>{SchemeProblem::kNameTooLong});
  EXPECT_EQ(model_.SchemeNames()[1], u"Second");
  EXPECT_EQ(Slurp(SchemeFile(0)), before);

  // A name of exactly the maximum length is accepted, so the limit itself is included.
  const std::u16string longest(kMaxSchemeNameLength, u'y');
  ASSERT_TRUE(model_.RenameScheme(1, longest));
  EXPECT_EQ(UserColourFile(paths_.userDataFolder, 0).ReadModeName(1), longest);
}

TEST_F(LightingPanelModelTest, UnwritableSchemeFileIsReportedAndTheNameStays) {
  model_.FillSchemeList(0);
  // A folder in the file's place makes the save fail without depending on access rights.
  std::filesystem::remove(SchemeFile(0));
  std::filesystem::create_directory(SchemeFile(0));
  EXPECT_FALSE(model_.RenameScheme(1, u"New"));
  EXPECT_FALSE(model_.RenameScheme(1, u"Newer"));  // typing on: told once
  // The list keeps the old name when saving fails, so what it shows still matches the last name
  // that was stored.
  EXPECT_EQ(model_.SchemeNames()[1], u"Second");
  EXPECT_EQ(observer_.problems, std::vector<SchemeProblem>{SchemeProblem::kFileNotSaved});
}

TEST_F(LightingPanelModelTest, LightingDefaultSelectsEffectOneResetsSchemesAndWritesTheRecord) {
  // Effect 1 is second in the list on purpose: the default has to find it by number, not take the
  // first entry.
  Offer({4, 1, 20});
  conn_.link.currentProfileIndex = 1;
  Select(4);
  model_.FillSchemeList(1);
  // The name, the flag and the report rate are moved away from their defaults so that the checks
  // below can see each one being reset.
  model_.RenameScheme(0, u"Mine");
  lighting_.panel.multiColour = false;
  lighting_.panel.reportRate = 3;
  conn_.keyboard->ResetStats();

  model_.RestoreDefaultLighting(conn_.link);

  const auto frames = Frames();
  // Three brackets in order: selecting effect 1 (4 frames), the factory scheme's colours (8 chunks
  // plus the bracket, 10 frames), and the default record (3 frames).
  ASSERT_EQ(frames.size(), 4u + 10u + 3u);
  // Profile 1 starts at byte 42, so its multi-colour flag is at 46. It goes out as 00 because the
  // selection runs while the flag set above is still off; the record sent last overrides it.
  EXPECT_EQ(std::vector<std::string>(frames.begin(), frames.begin() + 4),
            (std::vector<std::string>{"1", "6@42 01", "6@46 00", "2"}));
  // Profile 1's colours start at byte 512. The blue Esc comes from the template's scheme 1.
  EXPECT_EQ(frames[5].substr(0, 19), "17@512 0000ffff0000") << "factory scheme 1 written";
  // Index 15 is the record itself, after 14 earlier frames and its opening bracket: effect 1,
  // brightness 4, speed 2, direction 0, then ff for multi-colour and a white colour, followed by
  // 27 zero bytes.
  EXPECT_EQ(frames[15], "6@42 01040200ffffffff" + std::string(54, '0'));
  EXPECT_EQ(Slurp(SchemeFile(1)), Slurp(persistence::UserColourTemplatePath(paths_)));
  EXPECT_EQ(model_.SchemeNames()[0], u"Factory");
  EXPECT_EQ(model_.SelectedScheme(), 1);
  const auto& panel = model_.Panel();
  EXPECT_EQ(panel.effect, 1);
  EXPECT_EQ(model_.BrightnessPosition(), 4);
  // Stored speed 2 is shown as position 3, because the slider runs backwards (5 - 2).
  EXPECT_EQ(model_.SpeedPosition(), 3);
  EXPECT_EQ(panel.direction, 0);
  EXPECT_TRUE(panel.multiColour);
  EXPECT_EQ(panel.secondMultiColour, 1);
  EXPECT_EQ(panel.reportRate, 0);
  EXPECT_EQ(panel.colourShown, (dm::Rgb{255, 255, 255}));
  EXPECT_EQ(Stored(kbsim::SimArea::Params, 42, 8),
            (std::vector<uint8_t>{1, 4, 2, 0, 0xff, 0xff, 0xff, 0xff}));
}

// The device sequences with the panel as their user scheme port: the switch a profile button
// turns off and the defaults button's lighting go through the panel.
struct QuietSequenceWindow final : SequenceWindow {
  bool ApplyEnabled() const override { return false; }
  void SetApplyEnabled(bool) override {}
  bool EditorOpen() const override { return false; }
  // Answers yes, so that a sequence which asks for confirmation runs on to its end with no user
  // present.
  bool AskYesNo(std::string_view) override { return true; }
  void ShowMessage(std::string_view) override {}
  void MarkProfileButton(int) override {}
  void RefreshLightingPanel() override {}
  void RecomputeKeyMarks() override {}
  void ShowMainWindow() override {}
  bool ProfileListOpen() const override { return false; }
  bool ProfileListChanged() const override { return false; }
  void ProfileListSelect(int) override {}
  void RunApply() override {}
  void RefreshKeyView() override {}
  void SetProfileMenu(const ProfileMenu&) override {}
};

struct NoBusyPicture final : BusyIndicator {
  void RequestShow() override {}
  void RequestHide() override {}
};

class PanelInSequencesTest : public LightingPanelModelTest {
 protected:
  // The base fixture is complete at this point, so the controller gets the very model_ and
  // lighting_ that the tests inspect. The members below are declared in the order they depend on
  // each other, with context_ after the window and texts it is given and controller_ last; keep
  // that order when adding one.
  PanelInSequencesTest()
      : context_{host_, conn_.link, conn_.app, texts_, paths_, window_},
        files_(context_),
        writer_(conn_.link, conn_.app, messages_, host_.macroDeletedInUse),
        controller_(conn_.link, conn_.app, host_, writer_, lighting_,
                    {window_, files_, model_, busy_, buttons_, texts_, context_}) {}

  hostmodel::HostModel host_;
  keys::EchoLanguageTexts texts_;
  QuietSequenceWindow window_;
  ProfileManagerContext context_;
  ProfileCacheSteps files_;
  NoBusyPicture busy_;
  HeadlessKeyButtons buttons_;
  vardex::testing::RecordingMessages messages_;
  dm::DeviceKeyboardWriter writer_;
  SequenceController controller_;
};

TEST_F(PanelInSequencesTest, DefaultsRunThePanelsLightingDefaultOnlyWhileTheSwitchIsOn) {
  lighting_.panel.effect = 4;
  // With the switch off the sequence must leave the panel alone. The single selection counted at
  // the end shows that this first run made none.
  controller_.RestoreDefaults(false);
  EXPECT_EQ(model_.Effect(), 4) << "switch off: the lighting stays";

  ASSERT_TRUE(model_.TurnLightingSwitchOn());
  conn_.keyboard->ResetStats();
  controller_.RestoreDefaults(false);
  const auto frames = Frames();
  ASSERT_GE(frames.size(), 4u);
  EXPECT_EQ(frames[1], "6@0 01") << "effect 1 selected first";
  // The record is searched for, not expected at a fixed index, because the sequence sends other
  // frames as well. It starts at offset 0 here, as profile 0 is current.
  EXPECT_NE(std::find(frames.begin(), frames.end(), "6@0 01040200ffffffff" + std::string(54, '0')),
            frames.end());
  EXPECT_EQ(model_.Effect(), 1);
  EXPECT_EQ(observer_.selections, 1);
}

TEST_F(PanelInSequencesTest, ProfileButtonTurnsThePanelsSwitchOff) {
  ASSERT_TRUE(model_.TurnLightingSwitchOn());
  // The button has two effects on the panel: its switch goes off, with the observer told, and its
  // scheme list moves to the chosen profile.
  controller_.ProfileButton(1);
  EXPECT_FALSE(model_.LightingSwitchOn());
  EXPECT_EQ(observer_.switches, (std::vector<bool>{true, false}));
  EXPECT_EQ(model_.SchemeProfile(), 1) << "the scheme list of the new profile";
}

}  // namespace
}  // namespace vardex::session
