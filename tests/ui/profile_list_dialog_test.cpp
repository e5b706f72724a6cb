// The profile list dialog and the profile menu in the tray utility, against the simulated
// keyboard, with scripted file dialogs and message boxes.
#include "ui/profiles/profile_list_dialog.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <optional>
#include <string>

#include "persistence/profile_file.h"
#include "persistence/registry_place.h"
#include "skin/qt/picture_button.h"
#include "tray_utility_harness.h"
#include "ui/main/control_ids.h"
#include "ui/profiles/profile_menu.h"

namespace vardex::ui {
namespace {

namespace fs = std::filesystem;
using testing::Eventually;

class ProfileListTest : public testing::TrayUtilityHarness {
 protected:
  void StartOnProfile(int profile) {
    ASSERT_TRUE(keyboard_->SwitchProfile(profile));
    Start();
    ASSERT_EQ(app_->Session().Active().Get(), profile);
  }
  ProfileListDialog& List() { return app_->ProfileList(); }
  void OpenList() {
    testing::PressCommand(Window(), kIdProfileManager);
    ASSERT_TRUE(List().isVisible());
  }
  int Rows() { return List().List().rowCount(); }
  QString Cell(int row, int column) { return List().List().item(row, column)->text(); }
  void Tick(int row, bool on = true) {
    List().List().item(row, kColumnActive)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  bool ApplyButtonEnabled() { return List().Button(ProfileListButton::Apply)->isEnabled(); }
  // A click on one of the dialog's buttons.
  void Press(ProfileListButton button) {
    skin::PictureButton* pressed = List().Button(button);
    ASSERT_NE(pressed, nullptr);
    QTest::mouseClick(pressed, Qt::LeftButton);
  }
  std::optional<std::u16string> Stored(const char16_t* name) {
    const auto& paths = app_->ProfileList().Profiles().paths;
    return persistence::ApplicationProfile(paths).ReadString(name);
  }
  static std::u16string U16(const fs::path& path) {
    return QString::fromStdString(path.string()).toStdU16String();
  }
  static QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }
  QString Folder(const fs::path& folder) { return Q(folder / ""); }
};

// The three slot rows all name the one cache file; the active profile's row is ticked; the
// profile menu and the manager button follow the active profile.
TEST_F(ProfileListTest, OpensWithTheThreeSlotRowsOfTheCacheFile) {
  StartOnProfile(1);
  OpenList();
  EXPECT_TRUE(app_->Session().ProfileListOpen());
  ASSERT_EQ(Rows(), 3);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(Cell(row, kColumnName), QStringLiteral("$Profile0"));
    EXPECT_EQ(Cell(row, kColumnFolder), Folder(UserData()));
  }
  EXPECT_EQ(List().TickedRow(), 1);
  EXPECT_FALSE(ApplyButtonEnabled());
  EXPECT_FALSE(List().Changed());

  const QTableWidget& table = List().List();
  const QStringList headers = {Window().Text("PROFILE_LIST_ACTIVE"),
                               Window().Text("PROFILE_LIST_NAME"),
                               Window().Text("PROFILE_LIST_FOLDER")};
  for (int column = 0; column < 3; ++column) {
    EXPECT_EQ(table.horizontalHeaderItem(column)->text(), headers[column]);
    EXPECT_EQ(table.columnWidth(column), kColumnWidths[column]);
  }
  EXPECT_EQ(table.selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_TRUE(table.showGrid());
  EXPECT_TRUE(table.isVisibleTo(&List()));

  const QList<QAction*> items = app_->ProfileMenu().Menu().actions();
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(items[0]->data().toInt(), 9000);
  EXPECT_EQ(items[0]->text(), Window().Text("DEFAULT_PROFILE_NAME"));
  EXPECT_TRUE(items[1]->isSeparator());
  for (int slot = 0; slot < 3; ++slot) {
    QAction* item = items[slot + 2];
    EXPECT_EQ(item->data().toInt(), 9001 + slot);
    EXPECT_EQ(item->text(), QStringLiteral("$Profile0"));
    EXPECT_EQ(item->isChecked(), slot == 1);
  }
  skin::PictureButton& manager = *Window().CommandButton(kIdProfileManager);
  // The cache file's name is no name for a user: the active profile's own name shows.
  EXPECT_EQ(manager.text(), Window().Text("PROFILE_2"));
  EXPECT_EQ(manager.TooltipText(), Window().Text("PROFILE_TIP") + Window().Text("PROFILE_2"));

  QKeyEvent help(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(&List(), &help);
  ASSERT_EQ(shell_.openedPaths.size(), 1u);
  EXPECT_EQ(shell_.openedPaths[0].filename(), "index.html");
}

// Add creates a default profile file where the save dialog says and shows it as a fourth row;
// Load shows a file without reading it; both live only until the dialog closes.
TEST_F(ProfileListTest, AddedAndLoadedFilesShowUntilTheDialogCloses) {
  StartOnProfile(0);
  OpenList();
  const fs::path added = home_ / "mine.zpr";
  const fs::path loaded = home_ / "elsewhere.zpr";  // never created
  files_.answers = {std::nullopt, added, loaded};

  Press(ProfileListButton::Add);  // cancelled
  EXPECT_EQ(Rows(), 3);
  EXPECT_FALSE(ApplyButtonEnabled());

  Press(ProfileListButton::Add);
  ASSERT_EQ(files_.asked.size(), 2u);
  const auto& save = files_.asked[1];
  EXPECT_TRUE(save.save);
  // The suggested file lies inside the user data folder.
  EXPECT_EQ(save.request.initialName, Q(UserData() / "") + Window().Text("PROFILE_NEW"));
  EXPECT_EQ(save.request.defaultSuffix, QStringLiteral("zpr"));
  EXPECT_TRUE(save.request.confirmOverwrite);
  EXPECT_EQ(save.request.nameFilters.value(0),
            Window().Text("FILTER_PROFILE_FILES") + QStringLiteral(" (*.zpr)"));
  EXPECT_EQ(persistence::ValidateProfileFile(added), persistence::kProfileValid);
  EXPECT_EQ(fs::file_size(added), 32832u);
  ASSERT_EQ(Rows(), 4);
  EXPECT_EQ(Cell(3, kColumnName), QStringLiteral("mine"));
  EXPECT_EQ(Cell(3, kColumnFolder), Folder(home_.Path()));
  EXPECT_TRUE(ApplyButtonEnabled());
  EXPECT_TRUE(app_->Session().ProfileListChanged());

  Press(ProfileListButton::Load);
  const auto& open = files_.asked[2];
  EXPECT_FALSE(open.save);
  EXPECT_EQ(open.request.initialFolder, UserData());
  EXPECT_EQ(open.request.initialName, QStringLiteral("*.zpr"));
  ASSERT_EQ(Rows(), 5);
  EXPECT_EQ(Cell(4, kColumnName), QStringLiteral("elsewhere"));
  EXPECT_FALSE(fs::exists(loaded));

  Press(ProfileListButton::Cancel);
  EXPECT_FALSE(List().isVisible());
  EXPECT_FALSE(app_->Session().ProfileListOpen());
  EXPECT_FALSE(app_->Session().ProfileListChanged());
  EXPECT_FALSE(Stored(u"PROFILE00").has_value());  // nothing applied
  OpenList();
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(List().TickedRow(), 0);

  // A file that cannot be written gets a message and no row.
  files_.answers = {home_ / "no-such-folder" / "lost.zpr"};
  Press(ProfileListButton::Add);
  EXPECT_EQ(Rows(), 3);
  ASSERT_EQ(boxes_.messages.size(), 1);
  EXPECT_EQ(boxes_.messages.front(), Window().Text("PROFILE_CREATE_FAILED"));
  EXPECT_EQ(files_.unscripted, 0);
}

// Apply stores the rows' paths, makes the ticked row the keyboard's profile (a row beyond the
// slots selects profile 0) and reads the keyboard back; Apply ends disabled in both windows.
TEST_F(ProfileListTest, ApplyStoresTheRowsAndSelectsTheTickedProfile) {
  StartOnProfile(1);
  OpenList();
  const fs::path loaded = home_ / "loaded.zpr";
  files_.answers = {loaded};
  Press(ProfileListButton::Load);
  ASSERT_EQ(Rows(), 4);
  const fs::path cacheValue = UserData() / "$Profile0.zpr";

  struct Case {
    int row;
    int profile;
  };
  for (const Case c : {Case{2, 2}, Case{3, 0}}) {
    SCOPED_TRACE(c.row);
    Tick(c.row);
    EXPECT_EQ(List().TickedRow(), c.row);  // ticking one row clears the other
    EXPECT_TRUE(ApplyButtonEnabled());
    Window().Session().SetChangesPending(true);  // edits pending in the main window too
    Press(ProfileListButton::Apply);
    ASSERT_TRUE(testing::WaitForJobs(Window().Session()));
    EXPECT_EQ(keyboard_->Storage().ActiveProfile(), c.profile);
    EXPECT_EQ(app_->Session().Active().Get(), c.profile);
    EXPECT_FALSE(ApplyButtonEnabled());
    EXPECT_FALSE(Window().ApplyEnabled());
    EXPECT_TRUE(app_->ProfileMenu().Menu().actions()[c.profile + 2]->isChecked());
    EXPECT_EQ(Stored(u"PROFILE00"), u"4");
    for (const char16_t* name : {u"PROFILE01", u"PROFILE02", u"PROFILE03"})
      EXPECT_EQ(Stored(name), U16(cacheValue));
    EXPECT_EQ(Stored(u"PROFILE04"), U16(loaded));
  }

  // Delete takes the selected row away; values of rows gone stay in the store.
  List().List().selectRow(0);
  Press(ProfileListButton::Delete);
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(Cell(2, kColumnName), QStringLiteral("loaded"));
  EXPECT_TRUE(ApplyButtonEnabled());
  Tick(2, false);
  Press(ProfileListButton::Ok);  // Apply, then close
  ASSERT_TRUE(testing::WaitForJobs(Window().Session()));
  EXPECT_FALSE(List().isVisible());
  EXPECT_EQ(Stored(u"PROFILE00"), u"3");
  EXPECT_EQ(Stored(u"PROFILE03"), U16(loaded));
  EXPECT_EQ(Stored(u"PROFILE04"), U16(loaded));
  EXPECT_EQ(keyboard_->Storage().ActiveProfile(), 0);  // no row ticked: no switch
  EXPECT_TRUE(boxes_.messages.isEmpty());
}

// Every button of the list does its command when clicked: one left unconnected fails here.
TEST_F(ProfileListTest, EveryButtonDoesItsCommand) {
  StartOnProfile(0);
  const fs::path added = home_ / "added.zpr";
  const fs::path loaded = home_ / "loaded.zpr";
  struct Case {
    const char* what;
    ProfileListButton button;
    std::function<void()> prepare;
    std::function<bool()> effect;
  };
  const Case cases[] = {
      {"add", ProfileListButton::Add, [&] { files_.answers = {added}; },
       [&] { return Rows() == 4 && fs::exists(added); }},
      {"load", ProfileListButton::Load, [&] { files_.answers = {loaded}; },
       [&] { return Rows() == 4 && Cell(3, kColumnName) == QStringLiteral("loaded"); }},
      {"delete", ProfileListButton::Delete, [&] { List().List().selectRow(1); },
       [&] { return Rows() == 2; }},
      {"apply", ProfileListButton::Apply, [&] { Tick(1); },
       [&] {
         return List().isVisible() && keyboard_->Storage().ActiveProfile() == 1 &&
                !ApplyButtonEnabled();
       }},
      {"ok", ProfileListButton::Ok, [&] { Tick(2); },
       [&] { return !List().isVisible() && keyboard_->Storage().ActiveProfile() == 2; }},
      {"cancel", ProfileListButton::Cancel, [&] { Tick(0); },
       [&] {
         return !List().isVisible() && !app_->Session().ProfileListOpen() &&
                keyboard_->Storage().ActiveProfile() == 2;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenList();
    c.prepare();
    Press(c.button);
    ASSERT_TRUE(testing::WaitForJobs(app_->Session()));
    EXPECT_TRUE(c.effect());
    if (List().isVisible()) Press(ProfileListButton::Cancel);
  }
  EXPECT_EQ(files_.unscripted, 0);
}

TEST_F(ProfileListTest, KeyboardRemovalClosesTheDialogAsCancelDoes) {
  StartOnProfile(0);
  OpenList();
  files_.answers = {home_ / "loaded.zpr"};
  Press(ProfileListButton::Load);
  Tick(3);
  ASSERT_TRUE(List().Changed());

  ASSERT_TRUE(Unplug());
  EXPECT_TRUE(Eventually([&] { return !List().isVisible(); }));
  EXPECT_FALSE(app_->Session().ProfileListOpen());
  EXPECT_FALSE(List().Changed());
  EXPECT_FALSE(Stored(u"PROFILE00").has_value());
  EXPECT_EQ(keyboard_->Storage().ActiveProfile(), 0);

  keyboard_->Replug();
  ASSERT_TRUE(Eventually([&] { return Connected(); }));
  OpenList();
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(List().TickedRow(), 0);
}

// The keyboard switches profile by itself while the list has unapplied changes: the switch asks
// first, and the answer No leaves the list ticking the keyboard's new profile, Apply disabled.
TEST_F(ProfileListTest, KeyboardSwitchAsksAboutTheListsChangesAndTicksTheNewRow) {
  StartOnProfile(1);
  OpenList();
  Tick(0);
  ASSERT_TRUE(List().Changed());
  boxes_.answers = {false};

  ASSERT_TRUE(keyboard_->SwitchProfile(2));
  ASSERT_TRUE(Eventually([&] { return List().TickedRow() == 2; }));
  EXPECT_EQ(boxes_.questions, QStringList{Window().Text("PROFILE_SELECT_PROMPT")});
  EXPECT_FALSE(ApplyButtonEnabled());
  EXPECT_TRUE(List().isVisible());
  EXPECT_EQ(keyboard_->Storage().ActiveProfile(), 2);
}

// A closed list keeps no pictures: its background, its buttons' looks and the canvases they were
// cut from go, and the next opening draws exactly what the first did.
TEST_F(ProfileListTest, ClosedListKeepsNoPicturesAndDrawsTheSameWhenOpenedAgain) {
  StartOnProfile(0);
  OpenList();
  const QImage first = List().grab().toImage();
  skin::PictureButton* ok = List().Button(ProfileListButton::Ok);
  ASSERT_FALSE(ok->CanvasFor(skin::Look::Normal).isNull());
  const qint64 canvasKey = ok->CanvasFor(skin::Look::Normal).cacheKey();
  Press(ProfileListButton::Cancel);
  ASSERT_FALSE(List().isVisible());
  EXPECT_FALSE(List().IsSkinned());
  EXPECT_TRUE(ok->CanvasFor(skin::Look::Normal).isNull());

  OpenList();
  EXPECT_NE(ok->CanvasFor(skin::Look::Normal).cacheKey(), canvasKey)
      << "the canvas was let go and drawn again";
  EXPECT_EQ(List().grab().toImage(), first);
}

}  // namespace
}  // namespace vardex::ui
