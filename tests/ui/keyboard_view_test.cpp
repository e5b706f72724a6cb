/*
 * Drives a KeyboardView on a plain window with the generated skin, one-colour pictures and
 * recording callbacks, and checks how it places, enables and draws its parts and where it sends
 * input. Most tests call Build, which picks up the Flip value in the settings, so a test that
 * wants another state stores it first. Input goes in as direct clicks, mouse and key events,
 * accessibility actions or a refresh from the host model. Results are read from the callback
 * record, the settings and the surface's parts. The last test uses the real skin pictures and
 * compares pixels.
 */
#include "ui/main/keyboard_view.h"

#include "hostmodel/host_model.h"
#include "keys/key_ids.h"
#include "persistence/app_settings.h"
#include "persistence/registry_place.h"
#include "persistence/store_ini_source.h"
#include "platform_qt/test_app.h"
#include "skin/core/skin_catalogue.h"
#include "skin/core/skin_rect.h"
#include "skin/qt/skinned_dialog.h"
#include "skin/qt/state_canvas.h"
#include "support/temp_folder.h"
#include "ui/main/control_ids.h"
#include "ui/main/key_table.h"
#include "ui/main/keyboard_surface.h"

#include <QAccessible>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace vardex::ui {
namespace {

using skin::Look;

const std::filesystem::path kSkins = VARDEX_GENERATED_SKIN_DIR;

// The generated main skin, with some keys taken out.
class SkinWithout final : public skin::IniSource {
 public:
  explicit SkinWithout(std::set<std::string> missing)
      : real_(persistence::OpenSkinIni(kSkins / "Main.ini")), missing_(std::move(missing)) {}
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view fallback) const override {
    // A key in the set gets the caller's fallback, just as if the ini file had no such entry. The
    // section is not looked at, so the key is missing from every section.
    if (missing_.count(std::string(key))) return std::string(fallback);
    return real_->GetString(section, key, fallback);
  }

 private:
  std::unique_ptr<skin::IniSource> real_;
  std::set<std::string> missing_;
};

// Solid canvases, one colour per picture, so a look tells which picture it came from.
QPixmap Solid(QColor colour) {
  // The picture is larger than the fixture's 1300 by 500 window, so a part cut from it at its own
  // place in the window still lies inside the picture.
  QPixmap p(1400, 600);
  p.fill(colour);
  return p;
}

// The four pictures of a set are normal, hover, pressed and lit, in that order. The second set has
// the darker shades, so a test can tell which set a look came from as well as which picture.
KeyViewPictures SolidPictures() {
  KeyViewPictures pictures;
  pictures.first = {Solid(Qt::gray), Solid(Qt::cyan), Solid(Qt::blue), Solid(Qt::yellow)};
  pictures.second = {Solid(Qt::darkGray), Solid(Qt::darkCyan), Solid(Qt::darkBlue),
                     Solid(Qt::darkYellow)};
  pictures.arrow = Solid(Qt::white);
  return pictures;
}

// What the view asked of its callbacks: control ids in the order of the calls, and the number of
// apply requests. The switch goes the other way: the view asks for it, so a test sets it before it
// clicks.
struct Calls {
  std::vector<int> editor;
  std::vector<int> painted;
  int applies = 0;
  bool lightingSwitch = false;
};

class KeyboardViewTest : public ::testing::Test {
 protected:
  KeyboardViewTest()
      : settings_(persistence::SettingsPaths{home_.Path(), home_ / "data", home_ / "config"}) {
    window_.resize(1300, 500);
  }

  // Builds and places the view; the Flip state is whatever the settings hold now.
  KeyboardView& Build(const skin::IniSource& skin) {
    KeyViewActions actions;
    // The id is recorded before the answer is chosen, so a refused control still shows up in the
    // editor list. The condition covers both lookups together: a table key or a G key gives 0, and
    // D1, which is neither, gives kNotAKey.
    actions.openKeyEditor = [this](int id) {
      calls_.editor.push_back(id);
      return ViewKeyOfControl(id) || GKeyOfControl(id) ? 0 : kNotAKey;
    };
    actions.paintKey = [this](int id) { calls_.painted.push_back(id); };
    actions.lightingSwitchOn = [this] { return calls_.lightingSwitch; };
    actions.enableApply = [this] { ++calls_.applies; };
    // Build may be called again in one test. The new view is made before the old one is destroyed,
    // so for a moment both stand on the same window.
    view_ = std::make_unique<KeyboardView>(window_, settings_, std::move(actions));
    view_->Place(skin, pictures_);
    return *view_;
  }
  KeyboardView& Build() { return Build(*skin_); }

  void StoreRawFlip(std::u16string_view text) {
    // Writes the text straight into the profile, so a test can store a raw value such as 5. A
    // failed assertion here ends this helper but not the test that called it.
    ASSERT_TRUE(persistence::ApplicationProfile(settings_.Paths()).WriteString(u"Flip", text));
  }

  bool Enabled(int id) { return view_->PartEnabled(id); }
  // The part's look in one of its five slots (normal, hover, pressed, disabled, selected).
  qint64 LookKey(int id, std::size_t slot) {
    // Copies of a QPixmap share their cache key until one is changed, so equal keys mean the very
    // same picture and not just the same colour. The id must belong to a part of the view, as the
    // result of Find is used unchecked.
    return view_->Surface().Find(id)->looks[slot].cacheKey();
  }
  // A click of the mouse at the middle of a part, as the user gives it.
  void ClickPart(int id) {
    KeyboardSurface& surface = view_->Surface();
    // PartRect is in window coordinates, while the mouse event wants those of the surface.
    QTest::mouseClick(&surface, Qt::LeftButton, {}, view_->PartRect(id).center() - surface.pos());
  }

  // Members are built in the order written here, and Qt needs the application object before the
  // first QPixmap or QWidget is made.
  QApplication& app_ = testing::TestApp();
  testing::TempFolder home_;
  persistence::AppSettings settings_;
  std::unique_ptr<skin::IniSource> skin_ = persistence::OpenSkinIni(kSkins / "Main.ini");
  KeyViewPictures pictures_ = SolidPictures();
  QWidget window_;
  Calls calls_;
  // Declared last, so it is destroyed first, while the window, settings and call record that it
  // was built with still exist.
  std::unique_ptr<KeyboardView> view_;
};

TEST_F(KeyboardViewTest, ButtonsSitWhereTheirSkinKeysSay) {
  KeyboardView& view = Build();
  // The view's key table and the skin's key rows are one order: position i is row i.
  const auto rows = skin::KeyboardKeyRows();
  // A wrong count has to stop the test here, because the loop below indexes the view's ids by row
  // position.
  ASSERT_EQ(view.KeyButtonIds().size(), 105u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(keys::RowOfKey(view.KeyButtonIds()[i]), rows[i]) << i;
  }
  const std::pair<int, const char*> cases[] = {
      {1091, "KEY_0B7"},  // Print: key id 0x137, row 0xB7
      {1199, "KEY_056"},  // the ISO key
      {1058, "KEY_01E"},   {1000, "FUNC_G1"}, {1143, "FUNC_G9"},    {kIdD1, "KEY_D1"},
      {kIdFn, "KEY_FN"},   {1129, "FLIP_0"},  {1130, "FLIP_1"},     {1131, "FLIP_2"},
      {1125, "LOCK_CAPS"}, {1128, "LOCK_AB"}, {1132, "LEFT_ARROW"}, {1133, "RIGHT_ARROW"},
  };
  for (const auto& [id, key] : cases) {
    const skin::SkinRect r = skin::ReadSkinRect(*skin_, skin::kButtonSection, key);
    ASSERT_TRUE(view.HasPart(id)) << id;
    EXPECT_NE(r, skin::SkinRect{}) << key << " is in the generated skin";
    EXPECT_EQ(view.PartRect(id), QRect(r.x, r.y, r.w, r.h)) << key;
  }
  // Print's source point in the picture equals its place in the window. The arrows differ: theirs
  // comes from the skin's sprite section, as the Flip test shows.
  EXPECT_EQ(view.PartSource(1091), view.PartRect(1091).topLeft());
  EXPECT_FALSE(view.HasPart(kIdMacroEntry));  // the main window's own button
  EXPECT_FALSE(view.Surface().isHidden());
}

TEST_F(KeyboardViewTest, AKeyLeftOutOfTheSkinStaysDisabledWhateverEnablesIt) {
  const SkinWithout skin({"KEY_01E", "KEY_03B", "FUNC_G2"});  // A, F1, G2
  KeyboardView& view = Build(skin);
  for (int id : {1058, kIdF1, 1001}) {
    // A part without a skin entry is not dropped: it gets a rectangle of one pixel at (1, 1) and
    // stays disabled.
    EXPECT_EQ(view.PartRect(id), QRect(1, 1, 1, 1)) << id;
    EXPECT_FALSE(Enabled(id)) << id;
  }
  EXPECT_TRUE(Enabled(kIdF1 + 1));  // F2 is in the skin
  // These calls turn keys on and off by their own rules, and the missing keys must stay disabled
  // through all of them.
  view.UpdateExtraKeyEnabling();
  view.ToggleFlip();
  view.ToggleFlip();  // back to Flip 0, which enables F1..F4
  EXPECT_FALSE(Enabled(kIdF1));
  EXPECT_FALSE(Enabled(1001));
  // With the switch off, a click on an enabled A would reach the editor, so the empty list shows
  // that the disabled state stopped it.
  calls_.lightingSwitch = false;
  view.Click(1058);
  EXPECT_TRUE(calls_.editor.empty());
}

TEST_F(KeyboardViewTest, ClicksGoToTheEditorOrThePaintActionAsRouted) {
  struct Case {
    const char* what;
    int flip;
    bool lightingSwitch;
    int control;
    // An empty optional means that the callback must not run at all. Whole lists are compared
    // below, so a second call fails the case too.
    std::optional<int> editor;
    std::optional<int> painted;
  };
  // The rows combine two questions: whether the control is enabled in this Flip state, and whether
  // its click edits or paints. The macro entry is a special case: it is no part of the view, yet
  // Click takes it and hands on G9's id, although G9's own button is disabled.
  const Case cases[] = {
      {"G1 opens the editor even while painting", 0, true, 1000, 1000, {}},
      {"A paints while the switch is on", 0, true, 1058, {}, 1058},
      {"A opens the editor otherwise", 0, false, 1058, 1058, {}},
      {"D1 under Flip 1 asks the editor, which refuses", 1, false, kIdD1, kIdD1, {}},
      {"D1 paints under Flip 1", 1, true, kIdD1, {}, kIdD1},
      {"D1 under Flip 0 is disabled", 0, false, kIdD1, {}, {}},
      {"F1 under Flip 1 is disabled", 1, false, kIdF1, {}, {}},
      {"Fn paints", 0, true, kIdFn, {}, kIdFn},
      {"Fn has nothing to edit", 0, false, kIdFn, {}, {}},
      {"the macro entry opens G9's row", 0, true, kIdMacroEntry, kIdG9, {}},
      {"G9 itself is disabled", 0, false, kIdG9, {}, {}},
      {"lock indicator", 0, true, kIdLockCaps, {}, {}},
      {"AB indicator", 0, true, kIdLockAb, {}, {}},
      {"Flip indicator", 0, true, kIdFlipIndicator, {}, {}},
      {"not a view control", 0, false, 4242, {}, {}},
  };
  for (const Case& c : cases) {
    // The Flip value must be stored before Build, since the new view takes its state from the
    // settings.
    StoreRawFlip(c.flip ? u"1" : u"0");
    // The callbacks reach the record through the fixture, so assigning a fresh one clears it
    // without touching the view.
    calls_ = Calls{};
    calls_.lightingSwitch = c.lightingSwitch;
    Build().Click(c.control);
    EXPECT_EQ(calls_.editor, c.editor ? std::vector<int>{*c.editor} : std::vector<int>{}) << c.what;
    EXPECT_EQ(calls_.painted, c.painted ? std::vector<int>{*c.painted} : std::vector<int>{})
        << c.what;
    EXPECT_EQ(view_->FlipState(), c.flip) << c.what << ": clicks leave the Flip state";
  }
  // A mouse click on the key takes the same way; one on a disabled key does nothing.
  StoreRawFlip(u"0");
  calls_ = Calls{};
  Build();
  window_.show();
  ClickPart(1058);
  ClickPart(kIdG9);
  EXPECT_EQ(calls_.editor, std::vector<int>{1058});
}

TEST_F(KeyboardViewTest, StoredFlipFiveCountsAsOneAndTheToggleStoresZero) {
  StoreRawFlip(u"5");
  KeyboardView& view = Build();
  // Entries 0 to 3 are F1 to F4 and entries 4 to 9 the D keys. Exactly one of the two groups is
  // enabled in each Flip state.
  const auto state = [&] {
    std::vector<bool> s;
    for (int i = 0; i < 4; ++i) s.push_back(Enabled(kIdF1 + i));
    for (int i = 0; i < kDKeyCount; ++i) s.push_back(Enabled(kIdD1 + i));
    return s;
  };
  const std::vector<bool> flipOne = {false, false, false, false, true,
                                     true,  true,  true,  true,  true};
  const std::vector<bool> flipZero = {true,  true,  true,  true,  false,
                                      false, false, false, false, false};
  const auto arrowSource = [&](std::string_view key) {
    const skin::SkinRect r = skin::ReadSkinRect(*skin_, skin::kSpriteSection, key);
    return QPoint(r.x, r.y);
  };
  EXPECT_EQ(view.FlipState(), 1);
  EXPECT_EQ(state(), flipOne);
  // The indicator shows the state through its disabled look: under Flip 1 that is the second set's
  // normal picture, under Flip 0 the first set's. The selected look stays with the first set's lit
  // picture.
  EXPECT_EQ(LookKey(kIdFlipIndicator, 3), pictures_.second[0].cacheKey());  // disabled
  EXPECT_EQ(LookKey(kIdFlipIndicator, 4), pictures_.first[3].cacheKey());   // selected
  // Both arrows use their Up sprites under Flip 1 and their Down sprites under Flip 0, so a toggle
  // moves the source point within the arrow picture.
  EXPECT_EQ(view.PartSource(kIdArrowLeft), arrowSource(skin::kLeftArrowUp));
  EXPECT_EQ(view.PartSource(kIdArrowRight), arrowSource(skin::kRightArrowUp));

  // The toggle starts from the state and not from the stored number: 5 counts as 1, so the next
  // value is 0. It is in the settings as soon as Click returns.
  view.Click(kIdFlipLeft);
  EXPECT_EQ(settings_.ReadFlip(), 0);
  EXPECT_EQ(state(), flipZero);
  EXPECT_EQ(LookKey(kIdFlipIndicator, 3), pictures_.first[0].cacheKey());
  EXPECT_EQ(view.PartSource(kIdArrowLeft), arrowSource(skin::kLeftArrowDown));
  EXPECT_EQ(view.PartSource(kIdArrowRight), arrowSource(skin::kRightArrowDown));

  // The arrow lies over its Flip button: the mouse on it presses the button.
  window_.show();
  QTest::mouseClick(&view.Surface(), Qt::LeftButton, {},
                    view.PartRect(kIdArrowRight).center() - view.Surface().pos());
  EXPECT_EQ(settings_.ReadFlip(), 1);
  EXPECT_EQ(state(), flipOne);
}

TEST_F(KeyboardViewTest, LitStateAndTooltipsFollowTheAssignments) {
  KeyboardView& view = Build();
  // A tooltip is put together from these pieces. For A it is the key's name "A", then " = ", then
  // "key(" for the kind of assignment, then the name of the assigned key "Esc" and a closing
  // bracket. A key without an assignment shows its name alone.
  const keys::MapLanguageTexts texts({{"UNKNOWN_KEY", u"Key %d"},
                                      {"IDS_KEYBOARD_A", u"A"},
                                      {"IDS_KEYBOARD_ESC", u"Esc"},
                                      {"MEDIA_MUTE_8", u"Mute"},
                                      {"KEY_PROMPT_SET", u" = "},
                                      {"KEY_PROMPT_SINGLE", u"key("},
                                      {"KEY_PROMPT_MEDIA", u"media("}});
  hostmodel::HostModel model;
  hostmodel::KeyAssignment esc;
  esc.SetKind(hostmodel::AssignmentKind::SingleKey);
  esc.value = 0x001;
  hostmodel::KeyAssignment mute;
  mute.SetKind(hostmodel::AssignmentKind::Multimedia);
  // Value 7 takes the text MEDIA_MUTE_8: the number in the text's name is one higher than the
  // value.
  mute.value = 7;
  model.table.SetRecord(0, keys::RowOfKey(0x01E), esc);  // A
  // The G keys' rows follow one another from 256 for G1, so G2 is 257 and G7 is 262.
  model.table.SetRecord(0, 257, mute);                   // G2
  model.table.SetRecord(0, 262, mute);                   // G7: lit, but stays disabled

  hostmodel::RefreshKeyButtons(model, view, texts, 0);
  const KeyboardSurface::Part& a = *view.Surface().Find(1058);
  EXPECT_TRUE(view.PartLit(1058));
  EXPECT_EQ(view.Surface().CurrentLook(a), Look::Selected);
  EXPECT_EQ(LookKey(1058, 4), pictures_.first[3].cacheKey());
  EXPECT_EQ(view.PartTooltip(1058), QStringLiteral("A = key(Esc)"));
  EXPECT_EQ(a.name, QStringLiteral("A = key(Esc)")) << "the tooltip names the key";
  EXPECT_FALSE(view.PartLit(1022));  // Esc
  EXPECT_EQ(view.PartTooltip(1022), QStringLiteral("Esc"));
  EXPECT_TRUE(view.PartLit(1001));
  EXPECT_EQ(view.PartTooltip(1001), QStringLiteral("G2 = media(Mute)"));
  EXPECT_TRUE(view.PartLit(1141));
  // Lit and enabled are separate states. G7 was lit by its record just above, but its index 6 is
  // not below kVisibleGKeys, so its button is disabled.
  for (int n = 0; n < kGKeyCount; ++n) {
    EXPECT_EQ(Enabled(kGKeyControlIds[n]), n < kVisibleGKeys) << "G" << n + 1;
  }

  ASSERT_TRUE(hostmodel::ResetVisibleKeys(model, view, texts, 0));
  EXPECT_FALSE(view.PartLit(1058));
  EXPECT_EQ(view.PartTooltip(1058), QStringLiteral("A"));
  // The whole reset asks for Apply once, not once per key.
  EXPECT_EQ(calls_.applies, 1);
}

TEST_F(KeyboardViewTest, TheKeyBeingEditedShowsItsHoverPicture) {
  KeyboardView& view = Build();
  const auto canvas = [&](std::size_t slot) { return LookKey(1058, slot); };
  view.ShowEditing(1058, true);
  // Normal, hover and selected all become the hover picture, so the edited key looks the same
  // whether it is lit or not. Pressed and disabled keep their usual pictures.
  for (std::size_t slot : {0u, 1u, 4u}) EXPECT_EQ(canvas(slot), pictures_.first[1].cacheKey());
  EXPECT_EQ(canvas(2), pictures_.first[2].cacheKey());
  EXPECT_EQ(canvas(3), pictures_.first[0].cacheKey());
  view.ShowEditing(1058, false);
  EXPECT_EQ(canvas(0), pictures_.first[0].cacheKey());
  EXPECT_EQ(canvas(4), pictures_.first[3].cacheKey());
  view.ShowEditing(kIdLockAb, true);  // not a key: ignored
  EXPECT_EQ(LookKey(kIdLockAb, 0), pictures_.first[0].cacheKey());
}

// Counts paint events of one widget.
class PaintCounter final : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    // Returning false passes the event on, so the widget still paints while it is being watched.
    return false;
  }
};

TEST_F(KeyboardViewTest, OverlappingPartsStackAboveAndRepaintingSettles) {
  KeyboardView& view = Build();
  const auto topAt = [&](int id) {
    const KeyboardSurface::Part* part = view.Surface().PartAt(view.PartRect(id).center());
    return part != nullptr ? part->id : 0;
  };
  // Over the Flip indicator, the AB indicator and Enter.
  for (int id : {kIdF1, kIdF5, kIdFlipLeft, 1000, kIdBracketRight}) EXPECT_EQ(topAt(id), id);
  // The arrow is drawn over its Flip button, but a click on it reaches the button.
  EXPECT_EQ(topAt(kIdArrowLeft), kIdFlipLeft);
  // Outside the keys the window's own controls are reached: the view covers its parts alone.
  QRegion parts;
  // The mask has to be exactly the union of the parts. A wider one would take clicks meant for the
  // window's own controls, and a narrower one would cut keys off. The parts are in window
  // coordinates and the mask in the surface's, hence the shift.
  for (const KeyboardSurface::Part& part : view.Surface().Parts()) parts += part.rect;
  EXPECT_EQ(view.Surface().mask(), parts.translated(-view.Surface().pos()));
  EXPECT_LT(view.Surface().mask().rectCount(), 1000);
  EXPECT_NE(view.Surface().mask(), QRegion(view.Surface().rect())) << "gaps between the keys";

  PaintCounter paints;
  view.Surface().installEventFilter(&paints);
  window_.show();
  const auto settle = [] {
    // One round is not enough, because handling an event can post another, such as a repaint.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  };
  settle();
  view.ToggleFlip();
  view.ToggleFlip();
  settle();
  // The toggles ended in the state they began with, and their repaints are done by now. Nothing
  // changes between this count and the next, so one more paint would mean that painting itself
  // asks for a repaint.
  const int before = paints.paints;
  EXPECT_GT(before, 0);
  settle();
  EXPECT_EQ(paints.paints, before) << "the view keeps repainting itself";
}

// The keyboard alone: Tab goes from key to key in reading order, Space presses the focused key,
// and assistive technology finds one named button per key.
TEST_F(KeyboardViewTest, EveryKeyIsReachedByTabPressedBySpaceAndNamed) {
  KeyboardView& view = Build();
  window_.show();
  // hasFocus is true only in the active window, and showing a window does not make it active at
  // once.
  QApplication::setActiveWindow(&window_);
  KeyboardSurface& surface = view.Surface();
  surface.setFocus(Qt::TabFocusReason);
  ASSERT_NE(surface.FocusedPart(), nullptr);
  std::set<int> reached;
  // The loop normally ends when Tab moves on from the last key and the surface loses the focus.
  // The limit of 200 keeps a surface that holds on to the focus from hanging the test.
  for (int i = 0; i < 200 && surface.hasFocus(); ++i) {
    reached.insert(surface.FocusedPart()->id);
    QTest::keyClick(&surface, Qt::Key_Tab);
  }
  EXPECT_GT(reached.size(), 100u);
  EXPECT_TRUE(reached.count(1058)) << "A";
  EXPECT_TRUE(reached.count(1000)) << "G1";
  EXPECT_FALSE(reached.count(kIdG9)) << "disabled";
  EXPECT_FALSE(reached.count(kIdArrowLeft)) << "the arrow is part of its Flip button";

  surface.clearFocus();
  surface.setFocus(Qt::TabFocusReason);  // back to the first key
  ASSERT_TRUE(surface.hasFocus());
  for (int i = 0; i < 200 && surface.FocusedPart()->id != 1058; ++i)
    QTest::keyClick(&surface, Qt::Key_Right);
  ASSERT_EQ(surface.FocusedPart()->id, 1058) << "the arrow keys move from key to key too";
  calls_ = Calls{};
  QTest::keyClick(&surface, Qt::Key_Space);
  EXPECT_EQ(calls_.editor, std::vector<int>{1058});

  // Gives A a text by which the loop below can find its accessible child.
  view.SetPartTooltip(1058, QStringLiteral("A = key(Esc)"));
  QAccessible::setActive(true);
  QAccessibleInterface* group = QAccessible::queryAccessibleInterface(&surface);
  ASSERT_NE(group, nullptr);
  // There is a child for each part, including disabled ones such as G9 that Tab passes over.
  EXPECT_EQ(group->childCount(), static_cast<int>(surface.Parts().size()));
  QAccessibleInterface* a = nullptr;
  for (int i = 0; i < group->childCount(); ++i) {
    if (group->child(i)->text(QAccessible::Description) == QStringLiteral("A = key(Esc)"))
      a = group->child(i);
  }
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Button);
  EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("A = key(Esc)"));
  // Accessibility works in screen coordinates, both for this rectangle and for the point given to
  // childAt.
  EXPECT_EQ(a->rect(), view.PartGlobalRect(1058));
  EXPECT_EQ(group->childAt(a->rect().center().x(), a->rect().center().y()), a);
  calls_ = Calls{};
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(calls_.editor, std::vector<int>{1058});
  // The setting holds for the whole application, which other tests share.
  QAccessible::setActive(false);
}

// With the generated pictures in a skinned window: a lit key shows the lit picture's pixels
// under it. VARDEX_VIEW_SHOT names a PNG file to save the window to, for a look.
TEST_F(KeyboardViewTest, TheRealSkinDrawsLitKeysFromTheLitPicture) {
  skin::SkinnedDialog dialog(nullptr, kSkins / "Main.ini", kSkins);
  ASSERT_TRUE(dialog.Initialise());
  const QSize client = dialog.size();
  KeyViewPictures pictures;
  const skin::PictureSet& set = skin::WindowSkin(skin::WindowId::Main).sets[0];
  pictures.first = skin::LoadCanvasSet(kSkins, set, client);
  pictures.second = pictures.first;
  pictures.arrow = QPixmap::fromImage(skin::LoadSkinPicture(kSkins, skin::kArrowSprite));
  // Declared after the dialog, so the view is destroyed before the window it stands on. It gets no
  // callbacks, as nothing is clicked here.
  KeyboardView view(dialog, settings_, {});
  view.Place(dialog.SkinIni(), pictures);
  view.ShowAssignment(hostmodel::KeyButton::Key(0x01E), {true, u"A = Esc"});
  view.ShowAssignment(hostmodel::KeyButton::ExtraKey(0), {true, u"G1 = Esc"});

  const QRect a = view.PartRect(1058);
  // Both sides are converted to one format, because QImages of different formats compare as
  // unequal.
  const QImage drawn = view.Surface()
                           .grab(a.translated(-view.Surface().pos()))
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
  // The picture is read one pixel up and to the left of the key's place: window point (x, y) shows
  // picture point (x - 1, y - 1).
  const QImage lit = pictures.first[3]
                         .copy(QRect(a.topLeft() - QPoint(1, 1), a.size()))
                         .toImage()
                         .convertToFormat(QImage::Format_RGB32);
  const QImage normal = pictures.first[0]
                            .copy(QRect(a.topLeft() - QPoint(1, 1), a.size()))
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(drawn, lit);
  // If the two pictures were alike at A, the match with the lit one would prove nothing.
  EXPECT_NE(drawn, normal) << "the generated skin draws lit keys differently";

  if (const char* shot = std::getenv("VARDEX_VIEW_SHOT")) {
    dialog.show();
    QCoreApplication::processEvents();
    dialog.grab().save(QString::fromLocal8Bit(shot), "PNG");
  }
}

}  // namespace
}  // namespace vardex::ui
