// The tray utility's own writes cut by a removal after every frame: the restore of a backup from
// the menu, Apply of changes made in the key editor, Apply of a full macro library, a profile
// switch and a lighting change typed into the panel. Each cut of a write to the keyboard's memory
// is told, leaves no busy window, and after the replug the utility's question to finish the
// write, answered Yes, gives the keyboard the complete write's state; a cut before the write
// began leaves the keyboard as it was, and a write that says nothing must be on the keyboard
// whole.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "devicemodel/lighting_record.h"
#include "editor_fixture.h"
#include "hostmodel/host_model.h"
#include "ui/main/control_ids.h"
#include "ui/main/lighting_panel.h"
#include "ui/tray_utility_harness.h"

namespace vardex::ui::editors {
namespace {

namespace fs = std::filesystem;

constexpr int kControlA = 1058;   // key A
constexpr int kControlF1 = 1010;  // F1
constexpr int kRowA = 0x1E;
const hostmodel::KeyAssignment kTypesB{2, 0, 0x30, 0, 0};

// One run of the tray utility in a home of its own against a keyboard in its factory state.
class Rig final : public testing::TrayUtilityHarness {
 public:
  void TestBody() override {}

  void Open() {
    Start();
    Window().OpenAction();
  }
  kbsim::SimKeyboard& Keyboard() { return *keyboard_; }
  kbsim::SimStorage Storage() const { return keyboard_->Storage(); }
  uint64_t Frames() const { return keyboard_->Stats().framesReceived; }
  ui::MainWindow& Main() { return Window(); }
  app::Application& App() { return *app_; }
  testing::ScriptedMessageBoxes& Boxes() { return boxes_; }
  testing::ScriptedFileDialogs& Files() { return files_; }
  fs::path Home() const { return home_.Path(); }
  bool Idle() { return !app_->Session().Busy() && app_->Session().JobsPending() == 0; }
  bool IsConnected() { return Connected(); }
  // The utility has seen the removal (a keyboard back before it looked was never away for it).
  bool SawTheKeyboardLeave() {
    return !keyboard_->Present() && Window().Tray().Current() == ui::kTrayPictureDisconnected;
  }
};

// A backup that differs from the factory state in every part a restore writes: key A of each
// profile types B and the library holds a macro.
fs::path MakeBackup(const fs::path& folder) {
  Rig rig;
  rig.Open();
  hostmodel::HostModel& model = rig.App().Model();
  for (int profile = 0; profile < 3; ++profile) {
    EXPECT_TRUE(hostmodel::WriteRecord(model, profile, kRowA, kTypesB));
  }
  hostmodel::MacroRecord macro;
  macro.name = u"Cut";
  macro.id = 1;
  macro.steps = {{10, 0x1E, hostmodel::kMacroPress}, {10, 0x1E, hostmodel::kMacroRelease}};
  EXPECT_TRUE(model.macros.Install({macro}));
  const fs::path backup = folder / "cut.zpr";
  rig.Files().answers = {backup};
  testing::PressCommand(rig.Main(), kMenuBackup);
  EXPECT_TRUE(fs::exists(backup));
  return backup;
}

struct Write {
  const char* name;
  std::function<void(Rig&)> prepare;  // before the first frame of the write
  std::function<void(Rig&)> press;    // the user's press that starts it
};

// In the key editor, A types B and F1 turns the volume up; then Apply.
void EditInKeyEditor(Rig& rig) {
  KeyEditor& editor = rig.App().KeyEditor();
  ASSERT_TRUE(editor.Begin(kControlA));
  SendKey(editor.Control(EditorControl::KeyName), kEvB, true, 10);
  ClickControl(editor.Control(EditorControl::Ok));
  ASSERT_TRUE(editor.Begin(kControlF1));
  ClickControl(editor.Control(EditorControl::PageMedia));
  static_cast<QComboBox*>(editor.Control(EditorControl::MediaList))->setCurrentIndex(6);
  ClickControl(editor.Control(EditorControl::Ok));
  ASSERT_TRUE(rig.Main().ApplyEnabled());
}

// Runs `write` once for each of its `frames` but the last, the keyboard removed after that frame
// and put back once the utility has seen it leave; `whileAway` looks at the utility before the
// keyboard returns, `check` after.
void ForEachCutAndReplug(
    const Write& write, uint64_t frames, const std::function<void(Rig&)>& check,
    const std::function<void(Rig&)>& whileAway = [](Rig&) {}) {
  for (uint64_t cut = 1; cut < frames; ++cut) {
    SCOPED_TRACE("removal after frame " + std::to_string(cut) + " of " + std::to_string(frames));
    Rig rig;
    rig.Open();
    write.prepare(rig);
    rig.Keyboard().UnplugAfterFrames(static_cast<int>(cut));
    write.press(rig);
    ASSERT_TRUE(testing::Eventually([&] { return rig.Idle() && rig.SawTheKeyboardLeave(); }));
    whileAway(rig);
    rig.Keyboard().Replug();
    ASSERT_TRUE(testing::Eventually([&] { return rig.IsConnected() && rig.Idle(); }));
    check(rig);
  }
}

void RunCutMatrix(const Write& write) {
  SCOPED_TRACE(write.name);
  // The whole write once, without a cut: its frames and the keyboard it leaves.
  Rig reference;
  reference.Open();
  const kbsim::SimStorage start = reference.Storage();
  write.prepare(reference);
  const uint64_t before = reference.Frames();
  write.press(reference);
  ASSERT_TRUE(testing::Eventually([&] { return reference.Idle(); }));
  const kbsim::SimStorage intended = reference.Storage();
  const uint64_t frames = reference.Frames() - before;
  ASSERT_FALSE(intended == start);
  ASSERT_TRUE(reference.Boxes().messages.isEmpty())
      << reference.Boxes().messages.join("|").toStdString();
  ASSERT_GT(frames, 2u);

  const QString finish = reference.Main().Text("MAIN_PROMPT_FINISH_WRITE");
  int finished = 0;
  const auto toldOrWhole = [&](Rig& rig) {
    if (rig.Boxes().messages.isEmpty()) {
      // Said nothing: only right when the keyboard took the whole write (a cut after its last
      // data frame, in the closing of the exchange).
      EXPECT_TRUE(rig.Storage() == intended) << "a cut write was not told";
      EXPECT_FALSE(rig.Main().ApplyEnabled());
    } else {
      EXPECT_TRUE(rig.Main().ApplyEnabled()) << "what was not written stays to be applied";
    }
    rig.Boxes().answers = {true};
  };
  const auto finishedOrUntouched = [&](Rig& rig) {
    if (rig.Boxes().questions.contains(finish)) {
      ++finished;
      EXPECT_TRUE(rig.Storage() == intended) << "the finished write differs from the whole one";
    } else {
      EXPECT_TRUE(rig.Storage() == start || rig.Storage() == intended)
          << "a cut without a write to finish left the keyboard half changed";
    }
  };
  ForEachCutAndReplug(write, frames, finishedOrUntouched, toldOrWhole);
  // Every cut after the write's first frame leaves something to finish.
  EXPECT_GT(finished, 0);
}

TEST(CutWriteTest, ARestoreCutAtAnyFrameIsFinishedAfterTheReplug) {
  testing::TempFolder folder{"vardex-cut-"};
  const fs::path backup = MakeBackup(folder.Path());
  RunCutMatrix({"restore", [&](Rig& rig) { rig.Files().answers = {backup}; },
                [](Rig& rig) {
                  testing::PressCommand(rig.Main(), kMenuRestore,
                                        testing::AfterPress::ReturnAtOnce);
                }});
}

TEST(CutWriteTest, AnApplyOfKeyEditorChangesCutAtAnyFrameIsFinishedAfterTheReplug) {
  RunCutMatrix({"key editor Apply", EditInKeyEditor, [](Rig& rig) {
                  testing::PressCommand(rig.Main(), kIdApply, testing::AfterPress::ReturnAtOnce);
                }});
}

// A library of the most macros the keyboard takes, each played by nothing, then Apply: the
// longest write of the utility (the macro area in many frames).
TEST(CutWriteTest, AnApplyOfAFullMacroLibraryCutAtAnyFrameIsFinishedAfterTheReplug) {
  const auto fill = [](Rig& rig) {
    std::vector<hostmodel::MacroRecord> macros;
    for (uint16_t id = 1; id <= hostmodel::kMacroLibraryMax; ++id) {
      hostmodel::MacroRecord macro;
      macro.name = u"Macro" + std::u16string(1, static_cast<char16_t>(u'A' + id % 26)) +
                   std::u16string(1, static_cast<char16_t>(u'0' + id / 26));
      macro.id = id;
      macro.steps = {{10, 0x1E, hostmodel::kMacroPress}, {10, 0x1E, hostmodel::kMacroRelease}};
      macros.push_back(std::move(macro));
    }
    ASSERT_TRUE(rig.App().Model().macros.Install(std::move(macros)));
    rig.Main().Session().SetChangesPending(true);
  };
  RunCutMatrix({"macro library Apply", fill, [](Rig& rig) {
                  testing::PressCommand(rig.Main(), kIdApply, testing::AfterPress::ReturnAtOnce);
                }});
}

// A profile switch cut after every frame of its own: the keyboard is left on the old profile or
// the new one with its memory untouched, and after the replug the window shows the profile the
// keyboard is on. (The backup sends nothing: it saves what the connection read.)
TEST(CutWriteTest, AProfileSwitchCutAtAnyFrameLeavesTheWindowOnTheKeyboardsProfile) {
  const auto press = [](Rig& rig) {
    testing::PressCommand(rig.Main(), kIdProfile2, testing::AfterPress::ReturnAtOnce);
  };
  Rig reference;
  reference.Open();
  const kbsim::SimStorage start = reference.Storage();
  const auto maps = [](const kbsim::SimStorage& storage) {
    const auto area = storage.Area(kbsim::SimArea::KeyMaps);
    return std::vector<uint8_t>(area.begin(), area.end());
  };
  const uint64_t before = reference.Frames();
  press(reference);
  ASSERT_TRUE(testing::Eventually([&] { return reference.Idle(); }));
  const uint64_t frames = reference.Frames() - before;
  ASSERT_EQ(reference.Storage().ActiveProfile(), 1);
  ASSERT_GT(frames, 1u);
  ForEachCutAndReplug({"profile switch", [](Rig&) {}, press}, frames, [&](Rig& rig) {
    const kbsim::SimStorage after = rig.Storage();
    EXPECT_EQ(maps(after), maps(start));
    EXPECT_TRUE(after.ActiveProfile() == 0 || after.ActiveProfile() == 1);
    EXPECT_EQ(rig.App().Session().Active().Get(), after.ActiveProfile())
        << "the window shows another profile than the keyboard's";
  });
}

// A colour typed into the lighting panel while the effect shows its own colours: two fields in
// one exchange (the multi-colour switch off, then the colour). Cut after each frame, the keyboard
// keeps what it took of it, and after the replug the panel shows exactly the keyboard's lighting
// (the switch and, when it is off, the colour in the edits), never the typed value it lost.
TEST(CutWriteTest, ALightingChangeCutAtAnyFrameLeavesThePanelShowingTheKeyboard) {
  const auto prepare = [](Rig& rig) {
    auto* lightingSwitch =
        qobject_cast<QAbstractButton*>(rig.Main().Lighting().Control(kIdLightingSwitch));
    ASSERT_NE(lightingSwitch, nullptr);
    lightingSwitch->click();
    ASSERT_TRUE(rig.Main().Lighting().Model().LightingSwitchOn());
    ASSERT_TRUE(rig.Main().Lighting().Model().Panel().multiColour) << "the factory lighting";
    ASSERT_TRUE(testing::Eventually([&] { return rig.Idle(); }));
    auto* red = qobject_cast<QLineEdit*>(rig.Main().Lighting().Control(kIdRed));
    ASSERT_NE(red, nullptr);
    red->setFocus();
    red->selectAll();
    QTest::keyClicks(red, QStringLiteral("18"));
  };
  const auto press = [](Rig& rig) {
    QTest::keyClick(rig.Main().Lighting().Control(kIdRed), Qt::Key_Return);
  };
  const auto record = [](const kbsim::SimStorage& storage) {
    const auto params = storage.Area(kbsim::SimArea::Params);
    const auto at = devicemodel::kLightingRecordSize * static_cast<size_t>(storage.ActiveProfile());
    return std::vector<uint8_t>(
        params.begin() + static_cast<std::ptrdiff_t>(at),
        params.begin() + static_cast<std::ptrdiff_t>(at + devicemodel::kLightingRecordSize));
  };
  Rig reference;
  reference.Open();
  const std::vector<uint8_t> start = record(reference.Storage());
  prepare(reference);
  const uint64_t before = reference.Frames();
  press(reference);
  ASSERT_TRUE(testing::Eventually([&] { return reference.Idle(); }));
  const uint64_t frames = reference.Frames() - before;
  std::vector<uint8_t> intended = start;
  intended[devicemodel::kLightMultiColour] = 0;
  intended[devicemodel::kLightColour] = 18;
  ASSERT_EQ(record(reference.Storage()), intended);
  ASSERT_GT(frames, 2u);

  ForEachCutAndReplug({"lighting change", prepare, press}, frames, [&](Rig& rig) {
    const std::vector<uint8_t> after = record(rig.Storage());
    // Only the two fields of the change may differ from the start, each old or new.
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_TRUE(after[i] == start[i] || after[i] == intended[i]) << "byte " << i;
    }
    const devicemodel::LightingPanelState& shown = rig.Main().Lighting().Model().Panel();
    const bool multi = after[devicemodel::kLightMultiColour] != 0;
    EXPECT_EQ(shown.multiColour, multi) << "the panel shows another switch than the keyboard's";
    if (!multi) {
      const auto* red = qobject_cast<QLineEdit*>(rig.Main().Lighting().Control(kIdRed));
      EXPECT_EQ(red->text().toInt(), after[devicemodel::kLightColour])
          << "the panel shows another colour than the keyboard's";
    }
  });
}

// A user colour scheme chosen in the panel sends every key's colour in many frames. Cut after
// each, the keyboard holds part of the scheme until the next connection, which sends the chosen
// scheme again: after the replug every key has the scheme's colour and the list shows it.
TEST(CutWriteTest, AColourSchemeCutAtAnyFrameIsWholeAfterTheReplug) {
  constexpr int kScheme = 3;
  const auto choose = [](QComboBox* list, int position) {
    ASSERT_NE(list, nullptr);
    ASSERT_GE(position, 0);
    list->setCurrentIndex(position);
    emit list->activated(position);
  };
  const auto prepare = [&](Rig& rig) {
    LightingPanel& panel = rig.Main().Lighting();
    qobject_cast<QAbstractButton*>(panel.Control(kIdLightingSwitch))->click();
    choose(&panel.EffectList(), panel.EffectList().findData(20));
    ASSERT_TRUE(testing::Eventually([&] { return rig.Idle(); }));
  };
  const auto press = [&](Rig& rig) {
    choose(qobject_cast<QComboBox*>(rig.Main().Lighting().Control(kIdSchemeList)), kScheme);
  };
  const auto colours = [](const kbsim::SimStorage& storage) {
    const auto area = storage.Area(kbsim::SimArea::Colours);
    return std::vector<uint8_t>(area.begin(), area.end());
  };
  Rig reference;
  reference.Open();
  prepare(reference);
  const std::vector<uint8_t> start = colours(reference.Storage());
  const uint64_t before = reference.Frames();
  press(reference);
  ASSERT_TRUE(testing::Eventually([&] { return reference.Idle(); }));
  const uint64_t frames = reference.Frames() - before;
  const std::vector<uint8_t> intended = colours(reference.Storage());
  ASSERT_NE(intended, start);
  ASSERT_GT(frames, 2u);

  ForEachCutAndReplug({"colour scheme", prepare, press}, frames, [&](Rig& rig) {
    EXPECT_EQ(colours(rig.Storage()), intended);
    EXPECT_EQ(rig.Main().Lighting().Model().SelectedScheme(), kScheme);
  });
}

}  // namespace
}  // namespace vardex::ui::editors
