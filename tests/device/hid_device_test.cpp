/*
 * Checks HidDevice against an in-memory backend, so no real keyboard is needed. Each test builds
 * on one fixture: interfaces are plugged into the fake backend, and the device under test opens
 * them by path through that same backend. The tests then follow a device through its life:
 * enumeration, opening with identity and capabilities, unpacking input reports into items, and
 * ending a blocked read by time-out or by close.
 */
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
  // Every interface gets the same identity whatever its path says, so version 0x0102 in a test
  // comes from here and not from the path text. The null responder means that no request is
  // answered.
  void Plug(const std::string& path, Bytes descriptor) {
    backend_->Plug(
        FakeInterface{path, {0x0C45, 0x5004, 0x0102}, std::move(descriptor), 1, nullptr});
  }

  // Must stay declared before device_: members are constructed in declaration order, and device_
  // is built from this pointer.
  std::shared_ptr<FakeHidBackend> backend_;
  HidDevice device_;
};

TEST_F(HidDeviceTest, EmptySystemEnumeratesToNothing) {
  ASSERT_TRUE(device_.Enumerate());
  EXPECT_EQ(device_.PathCount(), 0u);
  EXPECT_EQ(device_.NextPath(), nullptr);
}

TEST_F(HidDeviceTest, InterfaceAndCollectionNumbersComeFromThePath) {
  struct Case {
    std::string path;
    int interfaceNumber;
    int collection;
  };
  // Both numbers are hexadecimal and matched in either letter case: MI_0a gives 10 and COL1f gives
  // 31. A part missing from the path counts as 0.
  for (const Case& c :
       {Case{"x?vid_0c45&pid_5004", 0, 0}, Case{"x?VID_0C45&PID_5004&MI_0a&COL1f", 10, 31},
        Case{"x?vid_0c45&pid_5004&mi_01", 1, 0}}) {
    Plug(c.path, testing::ConsumerArrayDescriptor());
    // The device is still open from the previous case, so this also checks that a new open
    // replaces the old one's numbers.
    ASSERT_TRUE(device_.Open(c.path, true, false)) << c.path;
    EXPECT_EQ(device_.InterfaceNumber(), c.interfaceNumber) << c.path;
    EXPECT_EQ(device_.CollectionNumber(), c.collection) << c.path;
  }
  device_.Close();
  EXPECT_EQ(device_.DevicePath(), "x?vid_0c45&pid_5004&mi_01");  // kept after close
  EXPECT_FALSE(device_.IsOpen());
}

TEST_F(HidDeviceTest, OpenReadsIdentityAndCapabilities) {
  Plug("v?vid_0c45&pid_5004", testing::VendorCommandDescriptor());
  ASSERT_TRUE(device_.Open("v?vid_0c45&pid_5004", true, true));
  EXPECT_EQ(device_.Attributes().versionNumber, 0x0102);
  EXPECT_EQ(device_.Capabilities().usagePage, 0xFF1C);
  EXPECT_EQ(device_.Capabilities().usage, 0x92);
  EXPECT_EQ(device_.Capabilities().inputReportByteLength, 64);
  EXPECT_EQ(device_.Capabilities().outputReportByteLength, 64);
  EXPECT_EQ(device_.Kind(platform::hid::ReportKind::Output).reportBuffer.size(), 64u);

  Plug("bad?vid_0c45&pid_5004", Bytes{0xA1, 0x01});  // unclosed collection
  // The failed open also gives up the interface opened above, so no stale device stays in use.
  EXPECT_FALSE(device_.Open("bad?vid_0c45&pid_5004", true, true));
  EXPECT_FALSE(device_.IsOpen());
  EXPECT_FALSE(device_.Open("missing", true, true));
}

TEST_F(HidDeviceTest, UnpackTakesTheUsageOfMatchingReportsOnly) {
  Plug("c?vid_0c45&pid_5004", testing::ConsumerArrayDescriptor());
  ASSERT_TRUE(device_.Open("c?vid_0c45&pid_5004", true, false));
  // Report ID 3, then the usage with its low byte first: 0x02 + (0x04 << 8) = 0x0402.
  const Bytes profileChanged{3, 0x02, 0x04};
  ASSERT_TRUE(device_.UnpackInputReport(profileChanged));
  EXPECT_EQ(device_.FirstInputUsage(), 0x0402);

  const Bytes foreign{5, 0x02, 0x04};
  // ID 5 does not match, and the items set by the previous report must be cleared, or usage 0x0402
  // would be seen again.
  device_.UnpackInputReport(foreign);
  for (const auto& item : device_.Kind(platform::hid::ReportKind::Input).items) {
    EXPECT_FALSE(item.isSet);
  }
  EXPECT_EQ(device_.FirstInputUsage(), 0);

  const Bytes empty{3, 0, 0};
  ASSERT_TRUE(device_.UnpackInputReport(empty));
  EXPECT_EQ(device_.FirstInputUsage(), 0);
}

TEST_F(HidDeviceTest, HugeValueRangesDoNotGrowTheItemListWithoutBound) {
  // One input value field named by the usage range 1..0xFFFF.
  const Bytes descriptor{0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x1A, 0x01,
                         0x00, 0x2A, 0xFF, 0xFF, 0x15, 0x00, 0x26, 0xFF, 0x00,
                         0x75, 0x08, 0x95, 0x02, 0x81, 0x02, 0xC0};
  Plug("h?vid_0c45&pid_5004", descriptor);
  ASSERT_TRUE(device_.Open("h?vid_0c45&pid_5004", true, false));
  const auto& items = device_.Kind(platform::hid::ReportKind::Input).items;
  // The range names 65535 usages; the list must be cut short, not dropped.
  EXPECT_GT(items.size(), 0u);
  EXPECT_LE(items.size(), 4096u);
}

TEST_F(HidDeviceTest, TimedReadLeavesNothingPending) {
  Plug("c?vid_0c45&pid_5004", testing::ConsumerArrayDescriptor());
  ASSERT_TRUE(device_.Open("c?vid_0c45&pid_5004", true, false));
  std::array<uint8_t, 3> buffer{};
  // A non-zero start value shows that a timed-out read itself sets the count to 0.
  size_t got = 99;
  EXPECT_FALSE(device_.ReadReport(buffer, &got, 20));
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(device_.ReadPending());
}

TEST_F(HidDeviceTest, CloseWakesAReadWithoutTimeOut) {
  Plug("c?vid_0c45&pid_5004", testing::ConsumerArrayDescriptor());
  ASSERT_TRUE(device_.Open("c?vid_0c45&pid_5004", true, false));
  auto reading = std::async(std::launch::async, [&] {
    std::array<uint8_t, 3> buffer{};
    return device_.ReadReport(buffer, nullptr, kInfiniteTimeout);
  });
  while (!device_.ReadPending()) std::this_thread::yield();
  // The loop above holds this back until the read is pending; an earlier close would not test the
  // wake-up.
  device_.Close();
  ASSERT_EQ(reading.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_FALSE(reading.get());
}

}  // namespace
}  // namespace vardex::device
