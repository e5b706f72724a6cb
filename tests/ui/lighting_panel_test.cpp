// The lighting panel on the main window of the whole tray utility, against the simulated
// keyboard: what its widgets write (storage bytes and frames), what they show, and how damaged
// user colour files are reported.
#include "ui/main/lighting_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kbsim/sim_frame.h"
#include "kbsim/state_file.h"
#include "persistence/app_settings.h"
#include "persistence/ini_store.h"
#include "skin/qt/picture_button.h"
#include "support/frame_text.h"
#include "tray_utility_harness.h"
#include "ui/main/control_ids.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/lighting_slider.h"

namespace vardex::ui {
namespace {

using testing::Eventually;

// Click, ChooseEffect and TurnSwitchOn work through the widgets, while Params and Writes look at
// what arrived in the keyboard. The panel writes through a worker, so these two wait for its jobs
// before they read. A test that resets the frame record must also settle first if an earlier write
// may still be under way.
class LightingPanelTest : public testing::TrayUtilityHarness {
 protected:
  // The keyboard offers exactly these effects (its stored device block).
  void Offer(std::initializer_list<uint8_t> effects) {
    // Called before Start, so that the utility finds this list when it starts. The rest of the
    // block is zeroed first, since the copy covers just the given effects: {1, 20} leaves 1, 20
    // and then zeros. The storage reaches the keyboard through a state file, and an empty string
    // from Save or UseStateFile means success.
    kbsim::SimStorage storage(kbsim::kSimModel128);
    auto block = storage.Area(kbsim::SimArea::DeviceBlock);
    std::fill(block.begin() + kbsim::kBlockEffectList, block.end(), 0);
    std::copy(effects.begin(), effects.end(), block.begin() + kbsim::kBlockEffectList);
    const auto file = home_.Path() / "keyboard.state";
    ASSERT_EQ(kbsim::StateFile(file).Save(storage), "");
    ASSERT_EQ(keyboard_->UseStateFile(file), "");
  }

  LightingPanel& Panel() { return Window().Lighting(); }
  QWidget* Control(int id) { return Window().Control(id); }
  bool Shown(int id) {
    QWidget* control = Control(id);
    // isHidden tells whether the control itself was hidden. isVisible would also be false whenever
    // the window is not on the screen, as in tests that never open it.
    return control != nullptr && !control->isHidden();
  }
  void Click(int id) {
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
  }
  void ChooseEffect(uint8_t effect) {
    QComboBox& list = Panel().EffectList();
    const int position = list.findData(effect);
    ASSERT_GE(position, 0) << "effect " << int(effect);
    list.setCurrentIndex(position);
    // Qt sends activated for a user's choice but not for setCurrentIndex, so it is sent by hand
    // here.
    emit list.activated(position);
  }
  // The click toggles, so the switch must be off beforehand, or the assertion fails. Settling at
  // the end keeps writes caused by the switch out of a frame record that is reset afterwards.
  void TurnSwitchOn() {
    Click(kIdLightingSwitch);
    ASSERT_TRUE(Panel().Model().LightingSwitchOn());
    Settle();
  }
  // The panel's writes are jobs on the session's worker: lets them reach the keyboard.
  void Settle() const {
    // The readers below are const but have to wait too, and Window is not const, hence the cast.
    ASSERT_TRUE(testing::WaitForJobs(const_cast<LightingPanelTest*>(this)->Window().Session()));
  }
  std::u16string StoredSwitch() const {
    // The fallback "-" keeps a missing entry from passing for a stored 0.
    return persistence::ReadIniString(UserData() / "zuza.ini", u"KEYCOLOR", u"DengCheck", u"-");
  }
  std::vector<uint8_t> Params(size_t offset, size_t length) const {
    Settle();
    const kbsim::SimStorage storage = keyboard_->Storage();
    const auto bytes = storage.Area(kbsim::SimArea::Params).subspan(offset, length);
    // The span points into the local storage object, so the bytes are copied out before that
    // object goes.
    return {bytes.begin(), bytes.end()};
  }
  // WriteParams and WriteKeyColours frames since the last reset: "<command>@<offset> <hex>".
  std::vector<std::string> Writes() const {
    Settle();
    std::vector<std::string> out;
    for (const auto& f : keyboard_->LastFrames()) {
      const int command = f[kbsim::kFrameCommand];
      // Frames with other commands are left out, so a test can compare the whole list. In the
      // tests below, 6 carries the panel's parameters and 17 the key colours.
      if (command != 6 && command != 17) continue;
      out.push_back(testing::FrameText(f));
    }
    return out;
  }
};

TEST_F(LightingPanelTest, SwitchShowsAndHidesThePanelAndIsStored) {
  Start();
  EXPECT_TRUE(Shown(kIdLightingSwitch));
  EXPECT_FALSE(Shown(kIdModeList));
  EXPECT_FALSE(Shown(kIdBrightnessSlider));

  TurnSwitchOn();
  EXPECT_EQ(StoredSwitch(), u"1");
  EXPECT_TRUE(Shown(kIdModeList));
  EXPECT_TRUE(Shown(kIdBrightnessSlider));
  EXPECT_TRUE(Shown(kIdSpeedSlider)) << "the keyboard starts with effect 1";
  EXPECT_TRUE(Shown(kIdDirectionLeft));
  EXPECT_TRUE(Shown(kIdSingleColour));
  EXPECT_FALSE(Shown(kIdSchemeList));

  Click(kIdLightingSwitch);
  EXPECT_EQ(StoredSwitch(), u"0");
  for (int id : {kIdModeList, kIdBrightnessSlider, kIdSpeedSlider, kIdDirectionLeft,
                 kIdSingleColour, kIdRed})
    EXPECT_FALSE(Shown(id)) << id;
  EXPECT_TRUE(Shown(kIdLightingSwitch));
}

TEST_F(LightingPanelTest, TwoEntryListShowsSchemeControlsWithoutSpeedForTheSecondEntry) {
  Offer({1, 20});
  Start();
  TurnSwitchOn();
  QComboBox& list = Panel().EffectList();
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.itemText(0), "Wave");
  EXPECT_EQ(list.itemText(1), "User Colours");
  keyboard_->ResetStats();
  ChooseEffect(20);
  // Frame bytes are in hexadecimal, so effect 20 appears as 14 at offset 0.
  EXPECT_EQ(Writes(), std::vector<std::string>{"6@0 14"});
  EXPECT_EQ(Params(0, 1), std::vector<uint8_t>{20});
  EXPECT_FALSE(Shown(kIdSpeedSlider));
  EXPECT_FALSE(Shown(kIdSingleColour));
  for (int id : {kIdSchemeList, kIdBaseColour, kIdSecondColour, kIdSecondColourLabel, kIdToolSecond,
                 kIdToolBase, kIdBrightnessSlider})
    EXPECT_TRUE(Shown(id)) << id;
  EXPECT_EQ(qobject_cast<QComboBox*>(Control(kIdSchemeList))->count(), 10);
}

TEST_F(LightingPanelTest, EffectsWriteTheirBytesAndSlidersTheirEnds) {
  Start();
  TurnSwitchOn();
  keyboard_->ResetStats();
  ChooseEffect(4);
  ChooseEffect(5);
  // Offset 0 holds the effect. Effect 5 also sets the byte at offset 4 to 1, the same byte that
  // typing a single colour sets to 0 in a later test; effect 4 leaves it alone.
  EXPECT_EQ(Writes(), (std::vector<std::string>{"6@0 04", "6@0 05", "6@4 01"}));

  auto* speed = static_cast<LightingSlider*>(Control(kIdSpeedSlider));
  const auto press = [&](int x) {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(x, speed->height() / 2.0),
                      speed->mapToGlobal(QPointF(x, 0)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(speed, &event);
  };
  press(speed->width() - 1);
  // The stored speed runs against the slider: the right end gives 0 and the left end, position 0,
  // gives 5.
  EXPECT_EQ(Params(2, 1), std::vector<uint8_t>{0});
  press(0);
  EXPECT_EQ(Params(2, 1), std::vector<uint8_t>{5});
  keyboard_->ResetStats();
  press(1);  // still the left end: nothing is written
  EXPECT_TRUE(Writes().empty());
}

TEST_F(LightingPanelTest, RedTypedAs300BecomesTheLimitAndColoursTheEffect) {
  Start();
  TurnSwitchOn();
  auto* red = qobject_cast<QLineEdit*>(Control(kIdRed));
  ASSERT_NE(red, nullptr);
  ASSERT_TRUE(Shown(kIdRed));
  red->clear();
  // The digits arrive one at a time, as from a user: 3 and 30 are within the range, and the third
  // digit makes 300, which becomes 255.
  for (const char* digit : {"3", "0", "0"}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (digit[0] - '0'), Qt::NoModifier,
                    QString::fromLatin1(digit));
    QApplication::sendEvent(red, &press);
  }
  EXPECT_EQ(red->text(), "255");
  // setText sends no editingFinished. The signal sent for red below makes the panel read all three
  // edits and write them in one frame.
  qobject_cast<QLineEdit*>(Control(kIdRed + 1))->setText("0");
  qobject_cast<QLineEdit*>(Control(kIdRed + 2))->setText("0");
  keyboard_->ResetStats();
  emit red->editingFinished();
  // The byte at offset 4 is cleared first, then red, green and blue go to offsets 5, 6 and 7.
  EXPECT_EQ(Writes(), (std::vector<std::string>{"6@4 00", "6@5 ff0000"}));
  EXPECT_EQ(Params(4, 4), (std::vector<uint8_t>{0, 255, 0, 0}));
  keyboard_->ResetStats();
  emit red->editingFinished();  // focus passing through again: nothing typed, nothing written
  EXPECT_TRUE(Writes().empty());
}

// A typed value is written by Return (which the window otherwise swallows) and by a click on any
// other control of the panel (the buttons take the focus); afterwards the edits show what the
// keyboard holds.
TEST_F(LightingPanelTest, TypedColourIsWrittenByReturnAndByAClickElsewhere) {
  Start();
  Window().OpenAction();
  // The edit can gain and lose the focus properly only in an active window, and the write on a
  // click elsewhere depends on that.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
  TurnSwitchOn();
  ChooseEffect(1);
  auto* green = qobject_cast<QLineEdit*>(Control(kIdRed + 1));
  ASSERT_NE(green, nullptr);
  const auto type = [&](const QString& text) {
    green->setFocus();
    green->selectAll();
    QTest::keyClicks(green, text);
  };
  type(QStringLiteral("77"));
  keyboard_->ResetStats();
  QTest::keyClick(green, Qt::Key_Return);
  // Offset 6 is green, the middle one of the three colour bytes.
  EXPECT_EQ(Params(6, 1), std::vector<uint8_t>{77});
  EXPECT_EQ(green->text(), "77");
  EXPECT_TRUE(Window().isVisible());  // Return still neither applies nor hides the window

  type(QStringLiteral("12"));
  // The button has an action of its own, and the typed 12 must still reach the keyboard.
  QTest::mouseClick(qobject_cast<QWidget*>(Control(kIdSingleMultiColour)), Qt::LeftButton);
  EXPECT_EQ(Params(6, 1), std::vector<uint8_t>{12});
}

TEST_F(LightingPanelTest, ClickingAKeyPaintsItWithTheToolsColour) {
  Offer({1, 20});
  Start();
  TurnSwitchOn();
  ChooseEffect(20);
  Click(kIdToolBase);
  Settle();  // the effect's own write first
  keyboard_->ResetStats();
  const uint32_t base = Panel().Model().Tools().baseColour;
  Window().KeyView().Click(1022);  // Esc, colour index 0
  // The lowest byte of the colour goes out first, so a base of 0x0000FF would give ff0000.
  char expected[16];
  std::snprintf(expected, sizeof expected, "17@0 %02x%02x%02x", base & 0xFF, (base >> 8) & 0xFF,
                (base >> 16) & 0xFF);
  EXPECT_EQ(Writes(), std::vector<std::string>{expected});
  EXPECT_TRUE(Panel().Model().Marked(0, 0));
}

TEST_F(LightingPanelTest, TypingASchemeNameRenamesTheSelectedScheme) {
  Start();
  TurnSwitchOn();
  ChooseEffect(20);
  auto* schemes = qobject_cast<QComboBox*>(Control(kIdSchemeList));
  const int scheme = Panel().Model().SelectedScheme();
  const QString before = schemes->itemText(scheme);
  QLineEdit* edit = schemes->lineEdit();
  edit->setCursorPosition(0);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("X"));
  QApplication::sendEvent(edit, &press);
  // The selected entry changes in place, and the unchanged count shows that the typed text did not
  // become an entry of its own.
  EXPECT_EQ(schemes->itemText(scheme), "X" + before);
  EXPECT_EQ(schemes->count(), 10);
  // The name is in the file after a single typed character, without Return, under the scheme's
  // number as its key.
  EXPECT_EQ(persistence::ReadIniString(UserData() / "UserDengColor_0.userd", u"MODENAME",
                                       QString::number(scheme).toStdU16String(), u"-"),
            ("X" + before).toStdU16String());
}

TEST_F(LightingPanelTest, LightingDefaultRedrawsEveryControl) {
  Start();
  TurnSwitchOn();
  // Effect, speed and direction are moved first, so the values checked below can come only from
  // the reset.
  ChooseEffect(12);
  static_cast<LightingSlider*>(Control(kIdSpeedSlider))->MoveTo(0);
  Click(kIdDirectionLeft);
  keyboard_->ResetStats();
  // The reset goes to the model and not through a widget, so the controls are right only if the
  // panel follows the model's change.
  Panel().Model().RestoreDefaultLighting(app_->Link());
  EXPECT_EQ(Panel().EffectList().currentData().toInt(), 1);
  EXPECT_EQ(static_cast<LightingSlider*>(Control(kIdBrightnessSlider))->Position(), 4);
  EXPECT_EQ(static_cast<LightingSlider*>(Control(kIdSpeedSlider))->Position(), 3);
  EXPECT_EQ(Panel().Model().Panel().direction, 0);
  EXPECT_TRUE(Shown(kIdSingleColour)) << "effect 1's groups";
  // These are effect 1, brightness 4, speed 2 and direction 0, then four bytes of ff. Brightness
  // is stored as its slider position, but speed is reversed, so position 3 becomes 5 - 3 = 2.
  EXPECT_EQ(Params(0, 8), (std::vector<uint8_t>{1, 4, 2, 0, 0xff, 0xff, 0xff, 0xff}));
  // The 24 characters are "6@0 " and ten bytes in hexadecimal, of which the first eight are those
  // just checked.
  EXPECT_EQ(Writes().back().substr(0, 24), "6@0 01040200ffffffff0000");
}

TEST_F(LightingPanelTest, DamagedSchemeFileIsReportedAndLeftAsItWas) {
  std::filesystem::create_directories(UserData());
  // The mode is not a number, which makes the file damaged, but the name of scheme 3 can still be
  // read and must be kept.
  const std::string damaged = "[PRESENTMODE]\nmode=x\n[MODENAME]\n3=Mine\n";
  std::ofstream(UserData() / "UserDengColor_0.userd", std::ios::binary) << damaged;
  Start();
  ASSERT_TRUE(Eventually([&] { return !boxes_.messages.isEmpty(); }));
  EXPECT_EQ(boxes_.messages.front(), Window().Text("LIGHT_SCHEME_FILE_DAMAGED"));
  EXPECT_EQ(Panel().Model().SchemeNames()[3], u"Mine");
  // Read in binary, as it was written, so that even a changed line ending would show.
  std::ifstream in(UserData() / "UserDengColor_0.userd", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), damaged);
}

}  // namespace
}  // namespace vardex::ui
