#include "hostmodel/device_snapshot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host_model_fakes.h"
#include "platform/le_bytes.h"
#include "hostmodel/host_model.h"
#include "hostmodel/table_header.h"

namespace vardex::hostmodel {

using platform::ReadLeU16;
using platform::ReadLeU32;
namespace {

using testing::macro;

class RecordingWriter : public KeyboardWriter {
 public:
  explicit RecordingWriter(HostLocks& locks) : locks_(locks) {}
  int32_t writeConfiguration(const DeviceSnapshot& snapshot, bool allProfiles) override {
    ++calls;
    lastAllProfiles = allProfiles;
    heldBothLocks = locks_.configHeldByCurrentThread() && locks_.hostActionHeldByCurrentThread();
    macroCount = snapshot.macroCount();
    stringSize = snapshot.stringSize();
    if (snapshot.table)
      header.assign(snapshot.table->headerArea().begin(), snapshot.table->headerArea().end());
    return result;
  }

  int32_t result = 1;
  int calls = 0;
  bool lastAllProfiles = false;
  bool heldBothLocks = false;
  uint16_t macroCount = 0;
  uint32_t stringSize = 0;
  std::vector<uint8_t> header;

 private:
  HostLocks& locks_;
};

class SnapshotTest : public ::testing::Test {
 protected:
  SnapshotTest() : writer(model.locks) {
    model.macros.install({macro(1, u"a"), macro(2, u"b")});
    KeyAssignment launch;
    launch.setKind(AssignmentKind::LaunchProgram);
    launch.value = 0x1234;
    model.table.setRecordAt(700, launch);
    model.strings.setText(700, u"/usr/bin/true");  // 28 bytes
  }
  HostModel model;
  RecordingWriter writer;
};

TEST_F(SnapshotTest, SnapshotCarriesHeaderMacrosAndPackedStrings) {
  ASSERT_TRUE(takeDeviceSnapshot(model, writer, true));
  EXPECT_EQ(writer.calls, 1);
  EXPECT_TRUE(writer.lastAllProfiles);
  EXPECT_TRUE(writer.heldBothLocks);
  EXPECT_EQ(writer.macroCount, 2);
  EXPECT_EQ(writer.stringSize, 28u);
  EXPECT_EQ(ReadLeU16(writer.header, kHeaderMacroCountOffset), 2);
  EXPECT_EQ(ReadLeU32(writer.header, kHeaderStringSizeOffset), 28u);
  EXPECT_EQ(ReadLeU32(writer.header, kHeaderTotalSizeOffset), 32832u + 2u * 32512u + 28u);
  EXPECT_EQ(writer.header[kHeaderFlagOffset], 0);
  EXPECT_EQ(writer.header[kHeaderChecksumOffset], headerChecksum(writer.header));
  // The packed offset lands in the live table (and the copy).
  EXPECT_EQ(model.table.recordAt(700).value, 0u);
  ASSERT_TRUE(model.snapshot.table.has_value());
  EXPECT_EQ(model.snapshot.table->recordAt(700).value, 0u);
  EXPECT_EQ(model.snapshot.macros[1].name, u"b");
  EXPECT_EQ(ReadLeU16(model.snapshot.strings, 0), u'/');
  // The live table's header is not the snapshot's business.
  EXPECT_EQ(ReadLeU16(model.table.headerArea(), kHeaderMacroCountOffset), 0);
}

TEST_F(SnapshotTest, EachSnapshotStartsFromScratchAndReportsWriterFailure) {
  ASSERT_TRUE(takeDeviceSnapshot(model, writer, false));
  model.macros.free();
  model.strings.clear();
  writer.result = -102;
  EXPECT_FALSE(takeDeviceSnapshot(model, writer, false));
  EXPECT_FALSE(writer.lastAllProfiles);
  EXPECT_EQ(writer.macroCount, 0);
  EXPECT_EQ(writer.stringSize, 0u);
  EXPECT_TRUE(model.snapshot.macros.empty());
  model.snapshot.release();
  EXPECT_FALSE(model.snapshot.table.has_value());
}

TEST(HostLocksTest, OrderedGuardHoldsBothAndReleasesThem) {
  HostLocks locks;
  {
    auto both = locks.lockConfigThenHostAction();
    EXPECT_TRUE(locks.configHeldByCurrentThread());
    EXPECT_TRUE(locks.hostActionHeldByCurrentThread());
    auto again = locks.lockConfig();  // re-entrant for its holder
    std::thread other([&] { EXPECT_FALSE(locks.configLock().try_lock()); });
    other.join();
  }
  EXPECT_FALSE(locks.configHeldByCurrentThread());
  EXPECT_FALSE(locks.hostActionHeldByCurrentThread());
  { auto hostAction = locks.lockHostAction(); }  // one after the other, never nested: allowed
  { auto config = locks.lockConfig(); }
  EXPECT_EQ(locks.lockOrderViolations(), 0u);
}

#ifdef NDEBUG
TEST(HostLocksTest, ConfigAfterHostActionIsCountedAsAViolation) {
  HostLocks locks;
  auto hostAction = locks.lockHostAction();
  { auto config = locks.lockConfig(); }
  EXPECT_EQ(locks.lockOrderViolations(), 1u);
}
#else
TEST(HostLocksDeathTest, ConfigAfterHostActionAsserts) {
  HostLocks locks;
  EXPECT_DEATH(
      {
        auto hostAction = locks.lockHostAction();
        auto config = locks.lockConfig();
      },
      "configLock taken while holding only hostActionLock");
}
#endif

TEST(HostLocksTest, SnapshotsAndEditorsOnTwoThreadsDoNotDeadlock) {
  HostModel model;
  RecordingWriter writer(model.locks);
  std::atomic<bool> done{false};
  std::thread editor([&] {
    for (int i = 0; i < 200; ++i) {
      KeyAssignment record;
      record.setKind(AssignmentKind::SingleKey);
      record.value = static_cast<uint32_t>(i);
      writeRecord(model, 0, 30, record);
      auto both = model.locks.lockConfigThenHostAction();
    }
    done = true;
  });
  int snapshots = 0;
  while (!done || snapshots < 5) snapshots += takeDeviceSnapshot(model, writer, false) ? 1 : 0;
  editor.join();
  EXPECT_EQ(model.locks.lockOrderViolations(), 0u);
  EXPECT_TRUE(writer.heldBothLocks);
}

}  // namespace
}  // namespace vardex::hostmodel
