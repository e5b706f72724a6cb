/*
 * Drives the about window through its real widgets, found by their numeric object names. The
 * fixture supplies the dialog's text lookup and current language, so an expected text is simply
 * the key plus a language suffix. The tests open the window, act on it, and check its texts, its
 * closing and deletion, and the signals it emits.
 */
#include "ui/main/about_dialog.h"

#include "platform_qt/test_app.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <map>

namespace vardex::ui {
namespace {

constexpr auto kLink = "https://vardex-tolmar.example.org/";

class AboutDialogTest : public ::testing::Test {
 protected:
  // Tests may end with the window still open; closing it here keeps it out of the next test's
  // OpenWindows count.
  ~AboutDialogTest() override { about_.CloseIfOpen(); }

  QApplication& app_ = testing::TestApp();
  int language_ = 0;
  std::map<int, QString> suffix_ = {{0, " (en)"}, {3, " (de)"}};
  // Declared last, so it is destroyed before the members its callbacks read. Key LANG_ABOUT_OK
  // with index 3 gives "LANG_ABOUT_OK (de)"; an index missing from suffix_ throws.
  AboutDialog about_{[this](const char* key, int index) { return key + suffix_.at(index); },
                     [this] { return language_; }};

  QString Text(int id) const {
    const auto* label = about_.Window()->findChild<QLabel*>(QString::number(id));
    return label ? label->text() : QStringLiteral("(none)");
  }
  QString OkText() const {
    return about_.Window()->findChild<QPushButton*>(QStringLiteral("1"))->text();
  }
  static int OpenWindows() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QStringLiteral("100") && w->isVisible()) ++count;
    }
    return count;
  }
  // Deletions requested with deleteLater wait for an event loop, which these tests don't run, so
  // they are delivered by hand.
  static void DeleteClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(AboutDialogTest, OneWindowInTheCurrentLanguageThatFollowsASwitch) {
  language_ = 3;
  about_.Open(kLink);
  ASSERT_TRUE(about_.IsOpen());
  QDialog* window = about_.Window();
  EXPECT_EQ(window->parentWidget(), nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("LANG_ABOUT_TITLE (de)"));
  EXPECT_EQ(Text(1206), QStringLiteral("GUANYU_JIESHAO (de)"));
  EXPECT_EQ(Text(1205), QStringLiteral("GUANYU_BANQUAN (de)"));
  EXPECT_EQ(OkText(), QStringLiteral("LANG_ABOUT_OK (de)"));
  EXPECT_TRUE(Text(1124).contains(QStringLiteral("href=\"%1\">%1<").arg(kLink)))
      << Text(1124).toStdString();

  about_.Open(kLink);  // from the system menu while open from the tray menu
  EXPECT_EQ(about_.Window(), window);
  EXPECT_EQ(OpenWindows(), 1);

  // language_ is still 3 here, so the English texts show that the relabelling follows the
  // argument, not the getter.
  about_.OnLanguage(0);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("LANG_ABOUT_TITLE (en)"));
  EXPECT_EQ(Text(1206), QStringLiteral("GUANYU_JIESHAO (en)"));
  EXPECT_EQ(OkText(), QStringLiteral("LANG_ABOUT_OK (en)"));
}

TEST_F(AboutDialogTest, OkCancelAndCloseIfOpenEndTheWindow) {
  // IsOpen is read before the deferred deletion runs, so the dialog must count as closed
  // immediately; the QPointer then turns null only if the window was really destroyed.
  const auto endedBy = [&](const std::function<void(QDialog&)>& end) {
    about_.Open(kLink);
    QPointer<QDialog> window = about_.Window();
    end(*window);
    const bool closedAtOnce = !about_.IsOpen();
    DeleteClosedWindows();
    return closedAtOnce && window.isNull() && OpenWindows() == 0;
  };
  EXPECT_TRUE(endedBy([](QDialog& w) { w.findChild<QPushButton*>(QStringLiteral("1"))->click(); }))
      << "OK";
  EXPECT_TRUE(endedBy([](QDialog& w) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &escape);
  })) << "Cancel";
  EXPECT_TRUE(endedBy([](QDialog& w) { w.close(); })) << "the window's close button";
  EXPECT_TRUE(endedBy([&](QDialog&) { EXPECT_TRUE(about_.CloseIfOpen()); })) << "CloseIfOpen";
  EXPECT_TRUE(about_.CloseIfOpen());  // nothing open: still success
  about_.OnLanguage(3);               // nothing open: nothing to relabel
}

TEST_F(AboutDialogTest, HelpKeyAndLinkAreReported) {
  about_.Open(kLink);
  int helps = 0;
  QString opened;
  QObject::connect(&about_, &AboutDialog::HelpRequested, [&] { ++helps; });
  QObject::connect(&about_, &AboutDialog::LinkActivated, [&](const QString& a) { opened = a; });
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QCoreApplication::sendEvent(about_.Window(), &f1);
  EXPECT_EQ(helps, 1);
  EXPECT_TRUE(about_.IsOpen());
  auto* link = about_.Window()->findChild<QLabel*>(QStringLiteral("1124"));
  // Emitting the label's own signal stands in for a click on the link.
  emit link->linkActivated(QString::fromLatin1(kLink));
  EXPECT_EQ(opened, QString::fromLatin1(kLink));
}

}  // namespace
}  // namespace vardex::ui
