/*
 * Drives a TrayIcon against a scripted tray and checks the picture, the menu and the commands that
 * come out. The fixture gives the icon look-ups into its own maps, so a test changes a map, plays
 * a tray event and reads the result from the tray or from the recorded command ids. Create comes
 * first wherever the icon is used. The last test leaves the icon aside and loads the pictures from
 * the generated skin.
 */
#include "ui/main/tray_icon.h"

#include "persistence/store_ini_source.h"
#include "platform_qt/test_app.h"
#include "support/scripted_tray.h"
#include "ui/main/control_ids.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>

#include <gtest/gtest.h>

#include <vector>

namespace vardex::ui {
namespace {

const std::filesystem::path kSkins = VARDEX_GENERATED_SKIN_DIR;

QIcon Solid(QColor colour) {
  QPixmap p(16, 16);
  p.fill(colour);
  return QIcon(p);
}

class TrayIconTest : public ::testing::Test {
 protected:
  // Stays the first member: members are initialised in declaration order, and the pixmaps of
  // pictures_ need the application to exist.
  QApplication& app_ = testing::TestApp();
  std::map<int, QIcon> pictures_ = {
      {128, Solid(Qt::gray)}, {141, Solid(Qt::green)}, {142, Solid(Qt::red)}};
  std::map<std::string, QString> texts_ = {{"KEYBOARD_TRAY_DESC", "Vardex keyboard"},
                                           {"MENU_11", "Open"},
                                           {"MENU_22", "About"},
                                           {"MENU_33", "Exit"}};
  testing::ScriptedTray tray_;
  // The window's actions of the tray's commands; each records its id when triggered.
  QObject owner_;
  std::vector<int> commands_;
  std::map<int, QAction*> actions_ = MakeActions();
  // Declared last, so it is built after the maps it reads and destroyed before owner_ deletes the
  // actions. Both look-ups use at(), which throws for an unknown key or id instead of adding an
  // empty entry.
  TrayIcon icon_{tray_, pictures_, [this](const char* key) { return texts_.at(key); },
                 [this](int id) { return actions_.at(id); }};

  std::map<int, QAction*> MakeActions() {
    std::map<int, QAction*> actions;
    for (int id : {kMenuOpen, kMenuAbout, kMenuExit}) {
      auto* action = new QAction(&owner_);
      QObject::connect(action, &QAction::triggered, [this, id] { commands_.push_back(id); });
      actions[id] = action;
    }
    return actions;
  }

  // The picture the tray shows, as an id of pictures_ (0: none of them).
  int Shown() const {
    for (const auto& [id, picture] : pictures_) {
      // Copies of a QIcon share their cache key, so a match means the tray holds this very icon,
      // not one that looks like it.
      if (picture.cacheKey() == tray_.picture.cacheKey()) return id;
    }
    return 0;
  }
};

TEST_F(TrayIconTest, PicturesFollowConnectionAndRequests) {
  icon_.Create();
  EXPECT_TRUE(tray_.shown);
  EXPECT_EQ(tray_.toolTip, QStringLiteral("Vardex keyboard"));
  EXPECT_EQ(Shown(), 128);
  EXPECT_EQ(icon_.Current(), 128);

  struct Step {
    const char* what;
    std::function<void(TrayIcon&)> act;
    int shown;
    int base;
  };
  // The steps run on one icon, each from the state the last one left, so their order matters. With
  // base 141 a request shows 142 and keeps the base; SetBase(128) then ends the request too, and
  // the late RestoreBase finds 128 already showing.
  const Step steps[] = {
      {"keyboard arrives", [](TrayIcon& t) { t.SetBase(141); }, 141, 141},
      {"keyboard asks for attention (0x1811)", [](TrayIcon& t) { t.ShowRequest(); }, 142, 141},
      {"request ends (0x1810)", [](TrayIcon& t) { t.RestoreBase(); }, 141, 141},
      {"keyboard leaves", [](TrayIcon& t) { t.SetBase(128); }, 128, 128},
      {"arrives again", [](TrayIcon& t) { t.SetBase(141); }, 141, 141},
      {"request", [](TrayIcon& t) { t.ShowRequest(); }, 142, 141},
      {"removed while the request shows", [](TrayIcon& t) { t.SetBase(128); }, 128, 128},
      {"a late end of request", [](TrayIcon& t) { t.RestoreBase(); }, 128, 128},
  };
  for (const Step& step : steps) {
    step.act(icon_);
    EXPECT_EQ(icon_.Current(), step.shown) << step.what;
    EXPECT_EQ(Shown(), step.shown) << step.what;
    EXPECT_EQ(icon_.Base(), step.base) << step.what;
  }

  // A picture is only changed when the id differs.
  const int changes = tray_.pictureChanges;
  // Base and picture are both 128 after the last step, so neither call has anything to change.
  icon_.SetBase(128);
  icon_.RestoreBase();
  EXPECT_EQ(tray_.pictureChanges, changes);

  icon_.Remove();
  EXPECT_FALSE(tray_.shown);
  EXPECT_EQ(icon_.Current(), 0);
}

TEST_F(TrayIconTest, TheReturningTrayGetsThePictureOfNow) {
  icon_.Create();
  icon_.SetBase(141);
  icon_.ShowRequest();
  tray_.picture = QIcon();  // a new tray knows nothing of ours
  tray_.PlayTrayReturn();
  // The request's 142 is expected, not the base 141: a returning tray gets the current picture.
  EXPECT_EQ(Shown(), 142);
}

TEST_F(TrayIconTest, MenuIsRelabelledEachTimeAndCommandsGoOut) {
  icon_.Create();
  ASSERT_EQ(tray_.menu.data(), &icon_.Menu());
  const auto labels = [&] {
    std::vector<QString> out;
    for (QAction* action : icon_.Menu().actions()) out.push_back(action->text());
    return out;
  };
  tray_.PlayContextClick();
  EXPECT_EQ(labels(), (std::vector<QString>{"Open", "About", "Exit"}));
  // Replaces the whole map between two clicks, so the second click passes only if the labels are
  // looked up again.
  texts_ = {{"MENU_11", "Öffnen"}, {"MENU_22", "Über"}, {"MENU_33", "Beenden"}};
  tray_.PlayContextClick();
  EXPECT_EQ(labels(), (std::vector<QString>{"Öffnen", "Über", "Beenden"}));

  QAction* first = icon_.Menu().actions().front();
  EXPECT_EQ(icon_.Menu().defaultAction(), first);
  EXPECT_TRUE(first->font().bold());

  for (QAction* action : icon_.Menu().actions()) action->trigger();
  tray_.PlayClick();
  EXPECT_EQ(commands_, (std::vector<int>{kMenuOpen, kMenuAbout, kMenuExit, kMenuOpen}));
}

TEST_F(TrayIconTest, PicturesComeFromTheMainSkin) {
  const auto skin = persistence::OpenSkinIni(kSkins / "Main.ini");
  const std::map<int, QIcon> pictures = LoadTrayPictures(*skin, kSkins);
  ASSERT_EQ(pictures.size(), 3u);
  for (const auto& [id, picture] : pictures) {
    EXPECT_FALSE(picture.isNull()) << id;
    EXPECT_GE(picture.availableSizes().size(), 2) << id << ": drawn in several sizes";
  }
  // QIcon has no comparison of its own, so both are drawn at 16 pixels and compared as images.
  EXPECT_NE(pictures.at(128).pixmap(16).toImage(), pictures.at(141).pixmap(16).toImage());
  EXPECT_NE(pictures.at(141).pixmap(16).toImage(), pictures.at(142).pixmap(16).toImage());

  const auto empty = persistence::OpenSkinIni(kSkins / "no-such-skin.ini");
  // A missing skin file still gives an entry for 141, with a null icon; without the entry at()
  // would throw.
  EXPECT_TRUE(LoadTrayPictures(*empty, kSkins).at(141).isNull());
}

}  // namespace
}  // namespace vardex::ui
