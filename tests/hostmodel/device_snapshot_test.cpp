/*
 * Exercises TakeDeviceSnapshot against a recording writer instead of a keyboard. The fixture fills
 * a HostModel with two macros and one program text; the call builds model_.snapshot from it, hands
 * that to the writer and turns the writer's result into a bool. The tests then compare what the
 * writer saw, what stays in model_.snapshot and what changed in the live table.
 */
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
  device::DeviceResult WriteConfiguration(const DeviceSnapshot& snapshot,
                                          bool allProfiles) override {
    ++calls;
    lastAllProfiles = allProfiles;
    macroCount = snapshot.MacroCount();
    stringSize = snapshot.StringSize();
    // Copies the bytes, so the header can still be checked after the snapshot is rebuilt or
    // released.
    if (snapshot.table)
      header.assign(snapshot.table->HeaderArea().begin(), snapshot.table->HeaderArea().end());
    return result;
  }

  device::DeviceResult result = device::DeviceResult::Ok;
  int calls = 0;
  bool lastAllProfiles = false;
  uint16_t macroCount = 0;
  uint32_t stringSize = 0;
  std::vector<uint8_t> header;
};

class SnapshotTest : public ::testing::Test {
 protected:
  SnapshotTest() {
    model_.macros.Install({Macro(1, u"a"), Macro(2, u"b")});
    KeyAssignment launch;
    launch.SetKind(AssignmentKind::LaunchProgram);
    // Differs from the packed offset, so the test can see that packing overwrites it with 0.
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
  EXPECT_EQ(writer_.macroCount, 2);
  EXPECT_EQ(writer_.stringSize, 28u);
  EXPECT_EQ(ReadLeU16(writer_.header, kHeaderMacroCountOffset), 2);
  EXPECT_EQ(ReadLeU32(writer_.header, kHeaderStringSizeOffset), 28u);
  // 32832 + 65024 + 28 = 97884 bytes: a fixed part, two macro records of 32512 each and the packed
  // text.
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
  // The writer records its counts before returning this result, so the failing call can still be
  // checked: zeros show that the first snapshot's two macros and 28 string bytes were not carried
  // over.
  writer_.result = device::DeviceResult::StatusFF;
  EXPECT_FALSE(TakeDeviceSnapshot(model_, writer_, false));
  EXPECT_FALSE(writer_.lastAllProfiles);
  EXPECT_EQ(writer_.macroCount, 0);
  EXPECT_EQ(writer_.stringSize, 0u);
  EXPECT_TRUE(model_.snapshot.macros.empty());
  model_.snapshot.Release();
  EXPECT_FALSE(model_.snapshot.table.has_value());
}

}  // namespace
}  // namespace vardex::hostmodel
