// The keyboard knows macros by their position in its macro area. Deleting a macro shifts every
// later one, so after any deletion the key maps of all profiles must be written again, whether
// or not a key used the deleted macro.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "device/command_protocol.h"
#include "device/result_codes.h"
#include "devicemodel/device_block.h"
#include "devicemodel/key_map_image.h"
#include "devicemodel/keyboard_writer.h"
#include "devicemodel/macro_image.h"
#include "hostmodel/host_model.h"
#include "keys/key_ids.h"
#include "keys/language_texts.h"
#include "sim_connection.h"

namespace vardex::devicemodel {
namespace {

using keys::MapLanguageTexts;
using keys::RowOfKey;

using hostmodel::AssignmentKind;
using hostmodel::KeyAssignment;
using hostmodel::MacroRecord;

constexpr uint16_t kKeyA = 0x01E;
constexpr uint16_t kKeyB = 0x030;

KeyAssignment PlayMacro(uint16_t id) {
  KeyAssignment r;
  r.SetKind(AssignmentKind::Macro);
  r.value = id;
  return r;
}

MacroRecord Macro(uint16_t id, std::u16string name) {
  MacroRecord m;
  m.id = id;
  m.name = std::move(name);
  m.cycles = 1;
  m.steps.push_back(hostmodel::MacroAction{0, kKeyA, 1});
  m.steps.push_back(hostmodel::MacroAction{50, kKeyA, 0});
  return m;
}

class MacroRenumberingTest : public ::testing::Test {
 protected:
  MacroRenumberingTest() : writer_(conn_.link, conn_.app, messages_, model_.macroDeletedInUse) {}

  void SetUp() override {
    ASSERT_TRUE(conn_.connected);
    ASSERT_EQ(SelectProfile(conn_.link, conn_.app, 1), device::DeviceResult::Ok);
  }

  // For every key map entry of profile p that plays a macro: entry index -> the name of the
  // macro the keyboard plays for it (looked up in the macro area it holds).
  std::map<size_t, std::u16string> PlayedMacros(int profile) {
    const auto storage = conn_.keyboard->Storage();
    const MacroImageParse macros =
        ParseMacroImage(storage.Area(kbsim::SimArea::MacroArea), MapLanguageTexts{});
    EXPECT_TRUE(macros.Ok());
    const size_t length = conn_.link.imageLength;
    const auto keyMap = storage.Area(kbsim::SimArea::KeyMaps)
                            .subspan(length * static_cast<size_t>(profile), length);
    std::map<size_t, std::u16string> played;
    for (size_t i = 0; i < static_cast<size_t>(conn_.link.keyCount.load()); ++i) {
      const KeyMapEntry entry = *EntryAt(keyMap, i);
      if (entry.type != 5 || entry.subType != 1) continue;
      played[i] =
          entry.value < macros.macros.size() ? macros.macros[entry.value].name : u"(no such macro)";
    }
    return played;
  }

  size_t KeyMapsWritten() {
    size_t frames = 0;
    for (const auto& f : conn_.keyboard->LastFrames()) frames += f[3] == device::kCmdWriteKeyMap;
    return frames / 10;  // a 512-byte key map goes in 10 frames
  }

  // What the macro editor does when the user deletes the macro at position 0: the key editor's
  // working list loses it and is committed.
  void DeleteFirstMacroInTheEditor() {
    std::vector<MacroRecord> working = hostmodel::CopyMacrosForEditor(model_);
    working.erase(working.begin());
    ASSERT_TRUE(hostmodel::CommitMacroList(model_, working, nullptr, MapLanguageTexts{}, 1));
  }

  testing::SimConnection conn_;
  hostmodel::HostModel model_;
  testing::RecordingMessages messages_;
  DeviceKeyboardWriter writer_;
};

TEST_F(MacroRenumberingTest, DeletingAnUnusedMacroKeepsEveryProfilesKeysOnTheirMacros) {
  ASSERT_TRUE(model_.macros.Install({Macro(1, u"unused"), Macro(2, u"two"), Macro(3, u"three")}));
  model_.table.SetRecord(0, RowOfKey(kKeyA), PlayMacro(2));
  model_.table.SetRecord(0, RowOfKey(kKeyB), PlayMacro(3));
  model_.table.SetRecord(2, RowOfKey(kKeyA), PlayMacro(3));
  ASSERT_TRUE(hostmodel::TakeDeviceSnapshot(model_, writer_, true));
  std::map<size_t, std::u16string> before[3];
  for (int p = 0; p < 3; ++p) before[p] = PlayedMacros(p);
  ASSERT_EQ(before[0].size(), 2u);
  ASSERT_EQ(before[2].size(), 1u);
  ASSERT_TRUE(before[1].empty());

  DeleteFirstMacroInTheEditor();           // from profile 1, where nothing uses it
  EXPECT_FALSE(model_.macroDeletedInUse);  // the editor's question was not asked
  conn_.keyboard->ResetStats();
  ASSERT_TRUE(hostmodel::TakeDeviceSnapshot(model_, writer_, false));

  for (int p = 0; p < 3; ++p) EXPECT_EQ(PlayedMacros(p), before[p]) << "profile " << p;
  EXPECT_EQ(KeyMapsWritten(), 3u);

  // Once written, the next Apply is back to the current profile alone.
  conn_.keyboard->ResetStats();
  ASSERT_TRUE(hostmodel::TakeDeviceSnapshot(model_, writer_, false));
  EXPECT_EQ(KeyMapsWritten(), 1u);
}

TEST_F(MacroRenumberingTest, AFailedApplyLeavesTheRewriteOfEveryProfilePending) {
  ASSERT_TRUE(model_.macros.Install({Macro(1, u"unused"), Macro(2, u"two")}));
  model_.table.SetRecord(2, RowOfKey(kKeyA), PlayMacro(2));
  ASSERT_TRUE(hostmodel::TakeDeviceSnapshot(model_, writer_, true));
  const auto before = PlayedMacros(2);

  DeleteFirstMacroInTheEditor();
  conn_.keyboard->ForceStatus(0xFE, 2);  // BeginConfig and the first macro area frame
  EXPECT_FALSE(hostmodel::TakeDeviceSnapshot(model_, writer_, false));
  conn_.keyboard->ResetStats();
  ASSERT_TRUE(hostmodel::TakeDeviceSnapshot(model_, writer_, false));
  EXPECT_EQ(PlayedMacros(2), before);
  EXPECT_EQ(KeyMapsWritten(), 3u);
}

TEST_F(MacroRenumberingTest, AddingOrEditingMacrosKeepsTheNumberingAndTheCurrentProfileWrite) {
  ASSERT_TRUE(model_.macros.Install({Macro(1, u"one")}));
  ASSERT_TRUE(hostmodel::TakeDeviceSnapshot(model_, writer_, true));
  std::vector<MacroRecord> working = hostmodel::CopyMacrosForEditor(model_);
  working[0].cycles = 3;
  working.push_back(Macro(2, u"two"));
  working.back().newFlag = 1;
  ASSERT_TRUE(hostmodel::CommitMacroList(model_, working, nullptr, MapLanguageTexts{}, 1));
  conn_.keyboard->ResetStats();
  ASSERT_TRUE(hostmodel::TakeDeviceSnapshot(model_, writer_, false));
  EXPECT_EQ(KeyMapsWritten(), 1u);
}

}  // namespace
}  // namespace vardex::devicemodel
