#include "hostmodel/device_snapshot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host_model_fakes.h"
#include "hostmodel/host_model.h"
#include "hostmodel/table_header.h"
#include "platform/le_bytes.h"

namespace vardex::hostmodel {

using platform::ReadLeU16;
using platform::ReadLeU32;
namespace {

using testing::Macro;

class RecordingWriter : public KeyboardWriter {
 public:
  explicit RecordingWriter(HostLocks& locks) : locks_(locks) {}
  int32_t WriteConfiguration(const DeviceSnapshot& snapshot, bool allProfiles) override {
    ++calls;
    lastAllProfiles = allProfiles;
    heldBothLocks = locks_.ConfigHeldByCurrentThread() && locks_.HostActionHeldByCurrentThread();
    macroCount = snapshot.MacroCount();
    stringSize = snapshot.StringSize();
    if (snapshot.table)
      header.assign(snapshot.table->HeaderArea().begin(), snapshot.table->HeaderArea().end());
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
  SnapshotTest() : writer_(model_.locks) {
    model_.macros.Install({Macro(1, u"a"), Macro(2, u"b")});
    KeyAssignment launch;
    launch.SetKind(AssignmentKind::LaunchProgram);
    launch.value = 0x1234;
    model_.table.SetRecordAt(700, launch);
    model_.strings.SetText(700, u"/usr/bin/true");  // 28 bytes
  }
  HostModel model_;
  RecordingWriter writer_;
};

TEST_F(SnapshotTest, SnapshotCarriesHeaderMacrosAndPackedStrings) {
  ASSERT_TRUE(TakeDeviceSnapshot(model_, writer_, true));
  EXPECT_EQ(writer_.calls, 1);
  EXPECT_TRUE(writer_.lastAllProfiles);
  EXPECT_TRUE(writer_.heldBothLocks);
  EXPECT_EQ(writer_.macroCount, 2);
  EXPECT_EQ(writer_.stringSize, 28u);
  EXPECT_EQ(ReadLeU16(writer_.header, kHeaderMacroCountOffset), 2);
  EXPECT_EQ(ReadLeU32(writer_.header, kHeaderStringSizeOffset), 28u);
  EXPECT_EQ(ReadLeU32(writer_.header, kHeaderTotalSizeOffset), 32832u + 2u * 32512u + 28u);
  EXPECT_EQ(writer_.header[kHeaderFlagOffset], 0);
  EXPECT_EQ(writer_.header[kHeaderChecksumOffset], HeaderChecksum(writer_.header));
  // The packed offset lands in the live table (and the copy).
  EXPECT_EQ(model_.table.RecordAt(700).value, 0u);
  ASSERT_TRUE(model_.snapshot.table.has_value());
  EXPECT_EQ(model_.snapshot.table->RecordAt(700).value, 0u);
  EXPECT_EQ(model_.snapshot.macros[1].name, u"b");
  EXPECT_EQ(ReadLeU16(model_.snapshot.strings, 0), u'/');
  // The live table's header is not the snapshot's business.
  EXPECT_EQ(ReadLeU16(model_.table.HeaderArea(), kHeaderMacroCountOffset), 0);
}

TEST_F(SnapshotTest, EachSnapshotStartsFromScratchAndReportsWriterFailure) {
  ASSERT_TRUE(TakeDeviceSnapshot(model_, writer_, false));
  model_.macros.Free();
  model_.strings.Clear();
  writer_.result = -102;
  EXPECT_FALSE(TakeDeviceSnapshot(model_, writer_, false));
  EXPECT_FALSE(writer_.lastAllProfiles);
  EXPECT_EQ(writer_.macroCount, 0);
  EXPECT_EQ(writer_.stringSize, 0u);
  EXPECT_TRUE(model_.snapshot.macros.empty());
  model_.snapshot.Release();
  EXPECT_FALSE(model_.snapshot.table.has_value());
}

TEST(HostLocksTest, OrderedGuardHoldsBothAndReleasesThem) {
  HostLocks locks;
  {
    auto both = locks.LockConfigThenHostAction();
    EXPECT_TRUE(locks.ConfigHeldByCurrentThread());
    EXPECT_TRUE(locks.HostActionHeldByCurrentThread());
    auto again = locks.LockConfig();  // re-entrant for its holder
    std::thread other([&] { EXPECT_FALSE(locks.ConfigLock().try_lock()); });
    other.join();
  }
  EXPECT_FALSE(locks.ConfigHeldByCurrentThread());
  EXPECT_FALSE(locks.HostActionHeldByCurrentThread());
  { auto hostAction = locks.LockHostAction(); }  // one after the other, never nested: allowed
  { auto config = locks.LockConfig(); }
  EXPECT_EQ(locks.LockOrderViolations(), 0u);
}

#ifdef NDEBUG
TEST(HostLocksTest, ConfigAfterHostActionIsCountedAsAViolation) {
  HostLocks locks;
  auto hostAction = locks.LockHostAction();
  { auto config = locks.LockConfig(); }
  EXPECT_EQ(locks.LockOrderViolations(), 1u);
}
#else
TEST(HostLocksDeathTest, ConfigAfterHostActionAsserts) {
  HostLocks locks;
  EXPECT_DEATH(
      {
        auto hostAction = locks.LockHostAction();
        auto config = locks.LockConfig();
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
      record.SetKind(AssignmentKind::SingleKey);
      record.value = static_cast<uint32_t>(i);
      WriteRecord(model, 0, 30, record);
      auto both = model.locks.LockConfigThenHostAction();
    }
    done = true;
  });
  int snapshots = 0;
  while (!done || snapshots < 5) snapshots += TakeDeviceSnapshot(model, writer, false) ? 1 : 0;
  editor.join();
  EXPECT_EQ(model.locks.LockOrderViolations(), 0u);
  EXPECT_TRUE(writer.heldBothLocks);
}

}  // namespace
}  // namespace vardex::hostmodel
