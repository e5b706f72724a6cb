// Real processes racing for the instance: the helper runs the start-up exactly as the program
// does, with its instance place in a temporary folder.
#include "platform/os/instance_client.h"
#include "platform_qt/temp_dir.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <memory>

using vardex::testing::TempDir;

namespace {

// The helper reports its delivery result as a number, so the expected lines end in the enum's
// numeric value.
const QString kHandled = QString::number(static_cast<int>(vardex::platform::os::Delivery::Handled));

class InstanceStart : public ::testing::Test {
 protected:
  std::unique_ptr<QProcess> Start(const QStringList& switches) {
    auto process = std::make_unique<QProcess>();
    process->start(VARDEX_INSTANCE_HELPER,
                   QStringList{QString::fromStdString(temp_.Path().string())} + switches);
    return process;
  }

  // Returns the next unread line, so a second call on the same process gives the line after the
  // first. A partial line keeps it waiting; "(nothing)" stands for a time-out or an end without a
  // full line, and matches no expected text.
  static QString FirstLine(QProcess& process) {
    while (!process.canReadLine()) {
      if (!process.waitForReadyRead(10000)) return "(nothing)";
    }
    return QString::fromUtf8(process.readLine()).trimmed();
  }

  // The negative results cannot collide with a real exit code: -1 means it had to be killed, -2
  // that it crashed. A comparison with 0 therefore also fails for a hang.
  static int Finish(QProcess& process) {
    if (!process.waitForFinished(10000)) {
      process.kill();
      process.waitForFinished();
      return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  }

  // Every helper of one test gets this folder, so they compete for the same place, while each test
  // has its own.
  TempDir temp_;
};

TEST_F(InstanceStart, TwoAtTheSameMomentLeaveExactlyOneOwner) {
  for (int round = 0; round < 3; ++round) {
    // Both are started before any output is read; reading the first one's line in between would
    // decide the race.
    std::array<std::unique_ptr<QProcess>, 2> starts{Start({}), Start({})};
    std::array<QString, 2> said{FirstLine(*starts[0]), FirstLine(*starts[1])};
    // Index 1 is only assumed here; the assertion below catches the case where neither said OWNER.
    const int owner = said[0] == "OWNER" ? 0 : 1;
    ASSERT_EQ(said[owner], "OWNER") << said[0].toStdString() << " / " << said[1].toStdString();
    // The other one found the owner (perhaps before it listened) and had its request handled.
    EXPECT_EQ(said[1 - owner], "SENT OPEN " + kHandled) << round;
    EXPECT_EQ(Finish(*starts[1 - owner]), 0);
    EXPECT_EQ(FirstLine(*starts[owner]), "OPEN");

    // Frees the place, which the next round reuses.
    auto kill = Start({"/kill"});
    EXPECT_EQ(FirstLine(*kill), "SENT KILL " + kHandled);
    EXPECT_EQ(Finish(*kill), 0);
    EXPECT_EQ(Finish(*starts[owner]), 0);
  }
}

TEST_F(InstanceStart, KillWithoutInstanceStartsNormally) {
  auto start = Start({"/KILL", "/start"});
  // Waiting for OWNER before the second start keeps that one from taking the place itself.
  EXPECT_EQ(FirstLine(*start), "OWNER");
  auto kill = Start({"/Kill"});
  EXPECT_EQ(FirstLine(*kill), "SENT KILL " + kHandled);
  EXPECT_EQ(Finish(*kill), 0);
  EXPECT_EQ(Finish(*start), 0);
}

}  // namespace
