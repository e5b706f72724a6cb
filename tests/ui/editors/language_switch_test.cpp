// The Language menu of the running tray utility: a choice from the tray menu is stored and
// relabels the main window, the open key editor and About, the tray menu and the tooltips at once;
// and in every language every text of the skinned windows fits its control, at the skin's font.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTest>
#include <QTransform>
#include <QtMath>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "persistence/app_settings.h"
#include "session/language_session.h"
#include "skin/qt/picture_button.h"
#include "ui/main/about_dialog.h"
#include "ui/main/control_ids.h"
#include "ui/main/language_menu.h"
#include "ui/main/tray_icon.h"
#include "ui/profiles/profile_list_dialog.h"
#include "ui/update/update_dialog.h"

namespace vardex::ui::editors {
namespace {

// Drives the running utility through its menus in one of five languages and checks what the user
// then sees. One helper picks a language by index from the tray menu and others read back
// captions, tray texts and the stored id; the first two tests compare these with literal strings.
// The last test repeats the choice for each language, opens the windows one after another and
// hands each to a measuring function that returns its findings as text. That function skips hidden
// widgets, so each editor page must be brought up before it is measured.
constexpr int kControlC = 1073;  // key C
// Index of the choice in the Languages object, not its place in the menu; the fitting test treats
// it apart because it needs a CJK font.
constexpr int kChinese = 4;

class LanguageSwitchTest : public EditorTest {
 protected:
  // Chooses a language as a user does: the tray menu, its Language submenu, the language's item.
  void ChooseFromTray(int languageIndex) {
    // An ASSERT leaves only the function it stands in and needs a void return type, so this helper
    // reports failures but hands nothing back.
    QMenu* tray = tray_.menu;
    ASSERT_NE(tray, nullptr);
    tray_.PlayContextClick();
    QMenu* languages = nullptr;
    for (QAction* action : tray->actions()) {
      // The last entry with a submenu wins, so the helper relies on no other submenu following the
      // language one in the tray menu.
      if (action->menu() != nullptr) languages = action->menu();
    }
    ASSERT_NE(languages, nullptr);
    // The submenu is never really popped up here, so its signal is sent by hand to run whatever is
    // connected to its opening.
    emit languages->aboutToShow();
    QAction* item = nullptr;
    for (QAction* action : languages->actions()) {
      // The item is matched by the index in its data, not by its text, so the helper works
      // whatever language is current.
      if (action->data().toInt() == languageIndex) item = action;
    }
    ASSERT_NE(item, nullptr);
    item->trigger();
  }
  QStringList TrayTexts() {
    QStringList texts;
    // Separators are left out so that front() and back() in the tests name real entries.
    for (QAction* action : tray_.menu->actions()) {
      if (!action->isSeparator()) texts << action->text();
    }
    return texts;
  }
  // The cast is unchecked: pass only widgets that are buttons.
  QString Caption(QWidget* widget) { return static_cast<QAbstractButton*>(widget)->text(); }
  // The choice as stored, where the other programs read it.
  std::optional<uint32_t> Stored() {
    // A new settings object is built from the paths on each call, so the answer does not come from
    // the utility's own settings object. An empty optional compares unequal to any expected id.
    return persistence::AppSettings({home_ / "install", home_ / "data", home_ / "config"})
        .ReadLanguageId();
  }
};

TEST_F(LanguageSwitchTest, AChoiceFromTheTrayRelabelsEveryOpenWindowAtOnce) {
  ASSERT_TRUE(Editor().Begin(kControlC));
  Window().Action(kMenuAbout)->trigger();
  ASSERT_TRUE(Window().About().IsOpen());
  // This pointer is taken once and read again after both switches, so the test holds only if the
  // open dialog is relabelled in place and not rebuilt.
  QDialog* about = Window().About().Window();
  ASSERT_EQ(about->windowTitle(), QStringLiteral("About Vardex Tolmar"));

  ChooseFromTray(1);
  // 0x0407 is the Windows language id of German (Germany): what is stored is that id and not the
  // menu index 1.
  EXPECT_EQ(Stored(), 0x0407u);
  // About and the key editor, both open.
  EXPECT_EQ(about->windowTitle(), QStringLiteral("Über Vardex Tolmar"));
  EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("1205"))->text(),
            QStringLiteral("Copyright (C) Zentrix Morlani. Alle Rechte vorbehalten."));
  EXPECT_EQ(Caption(Editor().Control(EditorControl::PageMedia)), QStringLiteral("Multimedia"));
  EXPECT_EQ(Caption(Editor().Control(EditorControl::PageFunction)), QStringLiteral("Funktion"));
  EXPECT_EQ(Caption(Editor().Control(EditorControl::Cancel)), QStringLiteral("Abbrechen"));
  EXPECT_EQ(static_cast<QLabel*>(Editor().Control(EditorControl::HintLabel))->text(),
            QStringLiteral("Drücken Sie eine Taste oder wählen Sie eine aus der Liste, um sie "
                           "zuzuweisen."));
  EXPECT_EQ(static_cast<QComboBox*>(Editor().Control(EditorControl::MouseList))->itemText(0),
            QStringLiteral("Linke Maustaste"));
  // The main window, its tooltips and the tray.
  EXPECT_EQ(Caption(Window().CommandButton(kIdApply)), QStringLiteral("Anwenden"));
  EXPECT_EQ(Window().CommandButton(kIdClose)->TooltipText(), QStringLiteral("Schließen"));
  EXPECT_EQ(Window().CommandButton(kIdHelp)->TooltipText(), QStringLiteral("Hilfe"));
  EXPECT_EQ(Window().StaticText(1172)->text(), QStringLiteral("Helligkeit"));
  EXPECT_EQ(tray_.toolTip, QStringLiteral("Vardex-Tolmar-Tastatur"));
  EXPECT_TRUE(TrayTexts().contains(QStringLiteral("Öffnen")));
  EXPECT_TRUE(TrayTexts().contains(QStringLiteral("Sprache")));
  EXPECT_EQ(TrayTexts().back(), QStringLiteral("Beenden"));
  // The check mark has to move: the new choice carries it and choice 0 does not.
  EXPECT_TRUE(Window().Languages().Choice(1)->isChecked());
  EXPECT_FALSE(Window().Languages().Choice(0)->isChecked());
  // Help opens the German page.
  Window().Action(kIdHelp)->trigger();
  // Stops the test before back() is called on an empty list.
  ASSERT_FALSE(shell_.openedPaths.empty());
  EXPECT_EQ(shell_.openedPaths.back().parent_path().filename(), "de");

  // And on to Chinese, still without closing anything.
  ChooseFromTray(kChinese);
  EXPECT_EQ(Stored(), 0x0804u);
  EXPECT_EQ(about->windowTitle(), QStringLiteral("关于 Vardex Tolmar"));
  EXPECT_EQ(Caption(Editor().Control(EditorControl::PageFunction)), QStringLiteral("功能"));
  EXPECT_EQ(Caption(Window().CommandButton(kIdCancel)), QStringLiteral("取消"));
  EXPECT_EQ(TrayTexts().front(), QStringLiteral("打开"));
  EXPECT_EQ(Window().Languages().Menu().title(), QStringLiteral("语言"));
  // Every language keeps its own name in the menu.
  const QStringList names = [&] {
    QStringList list;
    for (QAction* action : Window().Languages().Menu().actions()) list << action->text();
    return list;
  }();
  // The menu order differs from the index order: German is choice 1 but stands first, and French
  // is choice 2 but stands fourth.
  EXPECT_EQ(names, (QStringList{QStringLiteral("Deutsch"), QStringLiteral("English"),
                                QStringLiteral("Español"), QStringLiteral("Français"),
                                QStringLiteral("简体中文")}));
}

TEST_F(LanguageSwitchTest, TheBackupMenuOffersTheLanguagesToo) {
  QMenu& backup = Window().BackupMenu();
  emit backup.aboutToShow();
  // A submenu appears in its parent as its menuAction, whose text is the submenu's title; the same
  // action is read again after the switch.
  QAction* submenu = Window().Languages().Menu().menuAction();
  ASSERT_TRUE(backup.actions().contains(submenu));
  EXPECT_EQ(submenu->text(), QStringLiteral("Language"));
  Window().Languages().Choice(2)->trigger();
  // Sent again as if the menu were opened a second time, so the title is read in the state a user
  // would meet.
  emit backup.aboutToShow();
  EXPECT_EQ(submenu->text(), QStringLiteral("Langue"));
  EXPECT_EQ(Caption(Window().CommandButton(kIdApply)), QStringLiteral("Appliquer"));
}

// --- Every text fits its control

// What does not fit in one skinned window: each finding names the control and the text.
std::vector<std::string> Overflows(QWidget& window) {
  // Stays empty when everything fits. Sizes are compared in pixels, and a widget that is none of
  // the four kinds handled below is passed over.
  std::vector<std::string> found;
  const auto report = [&found](QWidget* widget, const QString& text, int need, int have) {
    found.push_back(widget->objectName().toStdString() + " \"" + text.toStdString() + "\" needs " +
                    std::to_string(need) + " px, has " + std::to_string(have));
  };
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    // isVisibleTo asks whether the widget would show if the window did, so controls of hidden
    // pages drop out even when the window itself is not on screen. Widgets at most 1 px wide have
    // no room for text and are not judged.
    if (!widget->isVisibleTo(&window) || widget->width() <= 1) continue;
    if (auto* button = qobject_cast<skin::PictureButton*>(widget)) {
      if (button->text().isEmpty()) continue;
      const QFontMetricsF metrics(button->TextFont());
      const QRect area = button->TextArea();
      if (button->TextAngle() == 0) {
        // Rounded up so that a fraction counts as a whole pixel: 40.2 becomes 41 and is reported
        // against an area of 40.
        const int need = qCeil(metrics.horizontalAdvance(button->text()));
        if (need > area.width()) report(button, button->text(), need, area.width());
      } else {
        // A turned caption: the box its glyphs cover once turned, centred in the area.
        QTransform turn;
        // TextAngle counts tenths of a degree. Qt turns clockwise for positive angles on a y-down
        // surface, so the minus makes positive angles run counterclockwise.
        turn.rotate(-button->TextAngle() / 10.0);
        // mapRect gives the upright box around the turned one: at an angle of 900, glyphs 60 wide
        // and 10 high need 10 by 60. Width and height can each overflow, so both are checked.
        const QRectF box = turn.mapRect(metrics.tightBoundingRect(button->text()));
        if (box.width() > area.width())
          report(button, button->text(), qCeil(box.width()), area.width());
        if (box.height() > area.height())
          report(button, button->text(), qCeil(box.height()), area.height());
      }
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      // Rich text is skipped because plain font metrics would count its markup as visible
      // characters.
      if (label->text().isEmpty() || label->textFormat() == Qt::RichText) continue;
      const QFontMetrics metrics(label->font());
      if (label->wordWrap()) {
        // A wrapped text grows downwards, so the height it needs at the present width is the
        // measure.
        const int need = label->heightForWidth(label->width());
        if (need > label->height()) report(label, label->text(), need, label->height());
      } else {
        const int need = metrics.horizontalAdvance(label->text());
        if (need > label->contentsRect().width())
          report(label, label->text(), need, label->contentsRect().width());
      }
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      if (combo->isEditable()) continue;  // typed names scroll as the user types them
      QStyleOptionComboBox option;
      option.initFrom(combo);
      // The style is asked for the part that shows the text, since the arrow takes some of the
      // width. initFrom supplies the combo's rectangle, which the style divides up.
      const int have =
          combo->style()
              ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
              .width();
      const QFontMetrics metrics(combo->font());
      // All items are measured, not just the current one, because each can become the text in the
      // field.
      for (int i = 0; i < combo->count(); ++i) {
        const int need = metrics.horizontalAdvance(combo->itemText(i));
        if (need > have) report(combo, combo->itemText(i), need, have);
      }
    } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
      const QHeaderView* header = table->horizontalHeader();
      if (header->isHidden()) continue;
      const QFontMetrics metrics(header->font());
      for (int column = 0; column < table->columnCount(); ++column) {
        // A column without a header item gives a null pointer and counts as empty text.
        const QString text = table->horizontalHeaderItem(column)
                                 ? table->horizontalHeaderItem(column)->text()
                                 : QString();
        // The section's padding is 4 px on either side.
        const int need = metrics.horizontalAdvance(text) + 8;
        if (need > header->sectionSize(column))
          report(table, text, need, header->sectionSize(column));
      }
    }
  }
  return found;
}

TEST_F(LanguageSwitchTest, EveryTextOfEverySkinnedWindowFitsInEveryLanguage) {
  // Without such a font the widths would be those of replacement glyphs and would say nothing
  // about the real texts.
  const bool chineseFont = !QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty();
  for (int index : {0, 1, 2, 3, kChinese}) {
    if (index == kChinese && !chineseFont) {
      std::fprintf(stderr, "No CJK font is installed: the Chinese texts are not measured.\n");
      // Only this language is passed over; the results of the others still count.
      continue;
    }
    ChooseFromTray(index);
    const std::string language = "language " + std::to_string(index) + ": ";
    // ADD_FAILURE does not stop the test, so one run lists the overflows of all languages.
    for (const std::string& overflow : Overflows(Window())) ADD_FAILURE() << language << overflow;
    ASSERT_TRUE(Editor().Begin(kControlC));
    for (EditorControl page : kPageButtons) {
      // The click brings the page forward; its controls would otherwise be skipped as hidden.
      QTest::mouseClick(Editor().Control(page), Qt::LeftButton);
      for (const std::string& overflow : Overflows(Editor()))
        ADD_FAILURE() << language << "editor page " << ControlName(page) << ": " << overflow;
    }
    // The same editor object is opened again for the macro-only control, so the first session is
    // closed before that.
    Editor().CloseIfOpen();
    ASSERT_TRUE(Editor().Begin(kMacroOnlyControl));
    for (const std::string& overflow : Overflows(Editor()))
      ADD_FAILURE() << language << "macro manager: " << overflow;
    Editor().CloseIfOpen();
    app_->ProfileList().Open();
    for (const std::string& overflow : Overflows(app_->ProfileList()))
      ADD_FAILURE() << language << "profile list: " << overflow;
    app_->ProfileList().reject();
    app_->Update().Open();
    for (const std::string& overflow : Overflows(app_->Update()))
      ADD_FAILURE() << language << "update: " << overflow;
    app_->Update().reject();
  }
}

}  // namespace
}  // namespace vardex::ui::editors
