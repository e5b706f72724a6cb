#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "device/hid_device.h"
#include "support/fake_hid_backend.h"

namespace vardex::device {
namespace {

using testing::Bytes;
using testing::FakeHidBackend;
using testing::FakeInterface;

class HidDeviceTest : public ::testing::Test {
 protected:
  HidDeviceTest() : backend_(std::make_shared<FakeHidBackend>()), device_(backend_) {}
  void plug(const std::string& path, Bytes descriptor) {
    backend_->plug(FakeInterface{path, {0x0C45, 0x5004, 0x0102}, std::move(descriptor), 1, nullptr});
  }

  std::shared_ptr<FakeHidBackend> backend_;
  HidDevice device_;
};

TEST_F(HidDeviceTest, EmptySystemEnumeratesToNothing) {
  ASSERT_TRUE(device_.enumerate());
  EXPECT_EQ(device_.pathCount(), 0u);
  EXPECT_EQ(device_.nextPath(), nullptr);
}

TEST_F(HidDeviceTest, InterfaceAndCollectionNumbersComeFromThePath) {
  struct Case {
    std::string path;
    int interfaceNumber;
    int collection;
  };
  for (const Case& c : {Case{"x?vid_0c45&pid_5004", 0, 0},
                        Case{"x?VID_0C45&PID_5004&MI_0a&COL1f", 10, 31},
                        Case{"x?vid_0c45&pid_5004&mi_01", 1, 0}}) {
    plug(c.path, testing::ConsumerArrayDescriptor());
    ASSERT_TRUE(device_.open(c.path, true, false)) << c.path;
    EXPECT_EQ(device_.interfaceNumber(), c.interfaceNumber) << c.path;
    EXPECT_EQ(device_.collectionNumber(), c.collection) << c.path;
  }
  device_.close();
  EXPECT_EQ(device_.devicePath(), "x?vid_0c45&pid_5004&mi_01");  // kept after close
  EXPECT_FALSE(device_.isOpen());
}

TEST_F(HidDeviceTest, OpenReadsIdentityAndCapabilities) {
  plug("v?vid_0c45&pid_5004", testing::VendorCommandDescriptor());
  ASSERT_TRUE(device_.open("v?vid_0c45&pid_5004", true, true));
  EXPECT_EQ(device_.attributes().versionNumber, 0x0102);
  EXPECT_EQ(device_.capabilities().usagePage, 0xFF1C);
  EXPECT_EQ(device_.capabilities().usage, 0x92);
  EXPECT_EQ(device_.capabilities().inputReportByteLength, 64);
  EXPECT_EQ(device_.capabilities().outputReportByteLength, 64);
  EXPECT_EQ(device_.kind(platform::hid::ReportKind::Output).reportBuffer.size(), 64u);

  plug("bad?vid_0c45&pid_5004", Bytes{0xA1, 0x01});  // unclosed collection
  EXPECT_FALSE(device_.open("bad?vid_0c45&pid_5004", true, true));
  EXPECT_FALSE(device_.isOpen());
  EXPECT_FALSE(device_.open("missing", true, true));
}

TEST_F(HidDeviceTest, UnpackTakesTheUsageOfMatchingReportsOnly) {
  plug("c?vid_0c45&pid_5004", testing::ConsumerArrayDescriptor());
  ASSERT_TRUE(device_.open("c?vid_0c45&pid_5004", true, false));
  const Bytes profileChanged{3, 0x02, 0x04};
  ASSERT_TRUE(device_.unpackInputReport(profileChanged));
  EXPECT_EQ(device_.firstInputUsage(), 0x0402);

  const Bytes foreign{5, 0x02, 0x04};
  device_.unpackInputReport(foreign);
  for (const auto& item : device_.kind(platform::hid::ReportKind::Input).items) {
    EXPECT_FALSE(item.isSet);
  }
  EXPECT_EQ(device_.firstInputUsage(), 0);

  const Bytes empty{3, 0, 0};
  ASSERT_TRUE(device_.unpackInputReport(empty));
  EXPECT_EQ(device_.firstInputUsage(), 0);
}

TEST_F(HidDeviceTest, HugeValueRangesDoNotGrowTheItemListWithoutBound) {
  // One input value field named by the usage range 1..0xFFFF.
  const Bytes descriptor{0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x1A, 0x01, 0x00,
                         0x2A, 0xFF, 0xFF, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
                         0x95, 0x02, 0x81, 0x02, 0xC0};
  plug("h?vid_0c45&pid_5004", descriptor);
  ASSERT_TRUE(device_.open("h?vid_0c45&pid_5004", true, false));
  const auto& items = device_.kind(platform::hid::ReportKind::Input).items;
  EXPECT_GT(items.size(), 0u);
  EXPECT_LE(items.size(), 4096u);
}

TEST_F(HidDeviceTest, TimedReadLeavesNothingPending) {
  plug("c?vid_0c45&pid_5004", testing::ConsumerArrayDescriptor());
  ASSERT_TRUE(device_.open("c?vid_0c45&pid_5004", true, false));
  std::array<uint8_t, 3> buffer{};
  size_t got = 99;
  EXPECT_FALSE(device_.readReport(buffer, &got, 20));
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(device_.readPending());
}

TEST_F(HidDeviceTest, CloseWakesAReadWithoutTimeOut) {
  plug("c?vid_0c45&pid_5004", testing::ConsumerArrayDescriptor());
  ASSERT_TRUE(device_.open("c?vid_0c45&pid_5004", true, false));
  auto reading = std::async(std::launch::async, [&] {
    std::array<uint8_t, 3> buffer{};
    return device_.readReport(buffer, nullptr, kInfiniteTimeout);
  });
  while (!device_.readPending()) std::this_thread::yield();
  device_.close();
  ASSERT_EQ(reading.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_FALSE(reading.get());
}

}  // namespace
}  // namespace vardex::device
