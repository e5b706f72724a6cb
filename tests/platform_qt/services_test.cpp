// The Qt implementations of the services, offscreen: what a person would see and what reaches
// the desktop.
#include "platform/qt/file_dialog_service.h"
#include "platform/qt/icon_family.h"
#include "platform/qt/message_box_service.h"
#include "platform/qt/shell_service.h"
#include "platform/qt/tray_service.h"
#include "platform/qt/x11_tray_announcements.h"
#include "support/wait_until.h"
#include "temp_dir.h"
#include "test_app.h"

#include <QAbstractButton>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>
#include <xcb/xcb.h>

#include <functional>

namespace vq = vardex::platform::qt;
using vardex::testing::TempDir;
using vardex::testing::WaitUntil;

class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void Open(const QUrl& url) { urls.append(url); }
};

namespace {

class Services : public ::testing::Test {
 protected:
  Services() { vardex::testing::TestApp(); }
};

// Looks at the box once it is up, then lets `answer` dismiss it.
void WhenBoxOpens(std::function<void(QMessageBox&)> answer) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    poll->stop();
    poll->deleteLater();
    answer(*box);
  });
  poll->start(5);
}

TEST_F(Services, QuestionHasTheProductCaptionAndNoPreselected) {
  vq::QtMessageBoxService boxes;
  QString title = "unset";
  QMessageBox::StandardButton preselected = QMessageBox::NoButton;
  WhenBoxOpens([&](QMessageBox& box) {
    title = box.windowTitle();
    preselected = box.standardButton(box.defaultButton());
    EXPECT_EQ(box.text(), "Save changes?");
    box.button(QMessageBox::Yes)->click();
  });
  EXPECT_TRUE(boxes.AskYesNo("Save changes?"));
  EXPECT_EQ(title, QGuiApplication::applicationDisplayName());  // never the program's file name
  EXPECT_EQ(preselected, QMessageBox::No);

  WhenBoxOpens([](QMessageBox& box) { box.reject(); });  // Escape or the close button
  EXPECT_FALSE(boxes.AskYesNo("Again?"));
}

TEST_F(Services, MessageHasOnlyOkAndTheProductCaption) {
  vq::QtMessageBoxService boxes;
  int buttons = 0;
  QString title = "unset";
  WhenBoxOpens([&](QMessageBox& box) {
    buttons = static_cast<int>(box.buttons().size());
    title = box.windowTitle();
    box.button(QMessageBox::Ok)->click();
  });
  boxes.ShowMessage("<b>No keyboard</b>");
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(title, QGuiApplication::applicationDisplayName());
}

// The exit question offers Apply (preselected), Discard and Cancel; Escape is Cancel. A box still
// open when the keyboard leaves is ended as Escape would end it.
TEST_F(Services, PendingQuestionAnswersAndOpenBoxesCloseOnRequest) {
  using Answer = vq::MessageBoxService::PendingAnswer;
  vq::QtMessageBoxService boxes;
  QMessageBox::StandardButton preselected = QMessageBox::NoButton;
  WhenBoxOpens([&](QMessageBox& box) {
    preselected = box.standardButton(box.defaultButton());
    box.button(QMessageBox::Discard)->click();
  });
  EXPECT_EQ(boxes.AskApplyDiscardCancel("Unapplied"), Answer::Discard);
  EXPECT_EQ(preselected, QMessageBox::Apply);
  WhenBoxOpens([&](QMessageBox&) { boxes.CloseOpenBoxes(); });
  EXPECT_EQ(boxes.AskApplyDiscardCancel("Unapplied"), Answer::Cancel);
  WhenBoxOpens([&](QMessageBox&) { boxes.CloseOpenBoxes(); });
  EXPECT_FALSE(boxes.AskYesNo("Switch?"));
}

// A save dialog started with a pattern shows the pattern in its name box, as "*.zpr" of the
// backup does.
TEST_F(Services, SaveDialogStartsWithItsPattern) {
  vq::QtFileDialogService files;
  QString shown = "unset";
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, &shown] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    poll->stop();
    poll->deleteLater();
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      shown = name->text();
    dialog->reject();
  });
  poll->start(5);
  vq::FileDialogRequest request;
  request.initialName = QStringLiteral("*.zpr");
  request.nameFilters = {QStringLiteral("Profile files (*.zpr)")};
  EXPECT_FALSE(files.ChooseSaveFile(request, nullptr).has_value());
  EXPECT_EQ(shown, QStringLiteral("*.zpr"));
}

TEST_F(Services, ShellStartsProgramsDetachedAndReportsFailure) {
  TempDir temp;
  vq::QtShellService shell;
  const auto mark = temp.Path() / "started";
  ASSERT_TRUE(shell.StartDetached(
      "/bin/sh",
      {"-c", QString("echo hidden; : > '%1'").arg(QString::fromStdString(mark.string()))}));
  EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(mark); }));
  EXPECT_FALSE(shell.StartDetached(temp.Path() / "no-such-program"));
}

TEST_F(Services, ShellOpensAddressesThroughTheDesktop) {
  vq::QtShellService shell;
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler("vardex-test", &catcher, "Open");
  EXPECT_TRUE(shell.OpenAddress("vardex-test://vardex.example/help"));
  QDesktopServices::unsetUrlHandler("vardex-test");
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(catcher.urls[0].host(), "vardex.example");
  EXPECT_FALSE(shell.OpenAddress(""));
  EXPECT_FALSE(shell.OpenAddress("no scheme here"));
  EXPECT_FALSE(shell.OpenPath({}));
}

QIcon Swatch() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::cyan);
  return QIcon(pixmap);
}

TEST_F(Services, TrayReturnsAndTheIconIsAddedAgain) {
  bool available = false;
  vq::QtTrayService tray(
      nullptr, [&] { return available; }, 5);
  QSignalSpy returned(&tray, &vq::TrayService::TrayReturned);
  EXPECT_FALSE(tray.IsAvailable());
  tray.Show(Swatch(), "Vardex Tolmar");
  EXPECT_TRUE(tray.IsShown());
  EXPECT_EQ(tray.Icon().toolTip(), "Vardex Tolmar");
  available = true;
  EXPECT_TRUE(returned.wait(5000));
  EXPECT_TRUE(tray.IsShown());
  // Gone and back again: one more signal.
  available = false;
  QTest::qWait(30);
  available = true;
  EXPECT_TRUE(WaitUntil([&] {
    QCoreApplication::processEvents();
    return returned.count() == 2;
  }));
  tray.Hide();
  EXPECT_FALSE(tray.IsShown());
}

// With a session bus the tray's return is learned from a StatusNotifier host's name (no timer);
// with no bus and no X server, only asking shows a tray coming. A private bus of the test's own.
TEST_F(Services, ATrayServedOverDBusIsFollowedByItsNameWithoutATimer) {
  bool available = false;
  {
    vq::QtTrayService alone(
        nullptr, [&] { return available; }, 0, QDBusConnection("no bus"));
    EXPECT_TRUE(alone.Polls());
  }
  const char* daemon = "/usr/bin/dbus-daemon";
  if (::access(daemon, X_OK) != 0) GTEST_SKIP() << daemon << " is not installed";
  QProcess bus;
  bus.start(daemon, {"--session", "--nofork", "--print-address=1"});
  ASSERT_TRUE(bus.waitForReadyRead(10000));
  const QString address = QString::fromUtf8(bus.readLine()).trimmed();
  struct Connections {
    QDBusConnection tray, host;
    ~Connections() {
      QDBusConnection::disconnectFromBus(tray.name());
      QDBusConnection::disconnectFromBus(host.name());
    }
  } c{QDBusConnection::connectToBus(address, "tray"),
      QDBusConnection::connectToBus(address, "host")};
  ASSERT_TRUE(c.tray.isConnected() && c.host.isConnected());

  ASSERT_TRUE(c.host.registerService(vq::QtTrayService::kStatusNotifierWatcher));
  available = true;
  vq::QtTrayService tray(
      nullptr, [&] { return available; }, 0, c.tray);
  EXPECT_FALSE(tray.Polls());
  // A round trip on the tray's connection: its watch is in place at the bus.
  ASSERT_TRUE(c.tray.interface()->isServiceRegistered(vq::QtTrayService::kStatusNotifierWatcher));
  QSignalSpy returned(&tray, &vq::TrayService::TrayReturned);
  tray.Show(Swatch(), "Vardex Tolmar");
  // The panel restarts: its host leaves the bus and comes back.
  available = false;
  ASSERT_TRUE(c.host.unregisterService(vq::QtTrayService::kStatusNotifierWatcher));
  QTest::qWait(100);
  EXPECT_EQ(returned.count(), 0);
  available = true;
  ASSERT_TRUE(c.host.registerService(vq::QtTrayService::kStatusNotifierWatcher));
  EXPECT_TRUE(returned.wait(5000));
  EXPECT_EQ(returned.count(), 1);
  EXPECT_TRUE(tray.IsShown());
  bus.terminate();
  bus.waitForFinished();
}

// A legacy X11 tray's MANAGER message for a tray selection is an announcement; the same message
// for another selection (a clipboard or settings manager), or any other event, is not.
TEST_F(Services, AnX11TrayAnnouncesItselfByItsManagerMessage) {
  constexpr uint32_t kManager = 300, kTray0 = 301, kTray1 = 302, kClipboard = 303;
  int announced = 0;
  vq::X11TrayAnnouncements filter(kManager, {kTray0, kTray1}, [&] { ++announced; });
  const auto message = [](uint32_t type, uint32_t selection) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE | 0x80;  // sent by another client
    event.format = 32;
    event.type = type;
    event.data.data32[1] = selection;
    return event;
  };
  struct Case {
    xcb_client_message_event_t event;
    QByteArray kind;
    int announcements;
  };
  xcb_client_message_event_t notAClientMessage = message(kManager, kTray0);
  notAClientMessage.response_type = XCB_PROPERTY_NOTIFY;
  const Case cases[] = {
      {message(kManager, kTray0), "xcb_generic_event_t", 1},
      {message(kManager, kTray1), "xcb_generic_event_t", 1},
      {message(kManager, kClipboard), "xcb_generic_event_t", 0},
      {message(kTray0, kTray0), "xcb_generic_event_t", 0},
      {notAClientMessage, "xcb_generic_event_t", 0},
      {message(kManager, kTray0), "windows_generic_MSG", 0},
  };
  for (const Case& c : cases) {
    announced = 0;
    auto event = c.event;
    EXPECT_FALSE(filter.nativeEventFilter(c.kind, &event, nullptr));  // Qt sees it too
    EXPECT_EQ(announced, c.announcements) << c.event.type << " " << c.event.data.data32[1];
  }
}

// A StatusNotifierItem tray reports a click as Trigger and never a double-click; a legacy tray
// reports a double-click as Trigger, then DoubleClick. Each opens once; the context click never.
TEST_F(Services, TrayClickActivatesOnceOnEveryKindOfTray) {
  vq::QtTrayService tray(nullptr, [] { return true; });
  QSignalSpy activations(&tray, &vq::TrayService::Activated);
  emit tray.Icon().activated(QSystemTrayIcon::Trigger);
  EXPECT_EQ(activations.count(), 1);
  emit tray.Icon().activated(QSystemTrayIcon::Context);
  EXPECT_EQ(activations.count(), 1);
  emit tray.Icon().activated(QSystemTrayIcon::DoubleClick);  // the same double-click
  EXPECT_EQ(activations.count(), 1);
  vq::QtTrayService legacy(nullptr, [] { return true; });
  QSignalSpy legacyActivations(&legacy, &vq::TrayService::Activated);
  emit legacy.Icon().activated(QSystemTrayIcon::DoubleClick);  // no trigger before it
  EXPECT_EQ(legacyActivations.count(), 1);
}

TEST_F(Services, IconFamilyHoldsEverySizeDrawn) {
  TempDir temp;
  for (const auto& [name, size] :
       {std::pair{"tray.png", 64}, {"tray-16.png", 16}, {"tray-22.png", 22}}) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString((temp.Path() / name).string())));
  }
  const QIcon icon = vq::LoadIconFamily(temp.Path() / "tray.png");
  const QList<QSize> sizes = icon.availableSizes();
  EXPECT_EQ(sizes.size(), 3);
  EXPECT_TRUE(sizes.contains(QSize(16, 16)));
  EXPECT_TRUE(sizes.contains(QSize(22, 22)));
  EXPECT_TRUE(sizes.contains(QSize(64, 64)));
  EXPECT_TRUE(vq::LoadIconFamily(temp.Path() / "missing.png").isNull());
}

}  // namespace

#include "services_test.moc"
