/*
 * Checks the text form of device paths in both directions. One half reads hex numbers after a
 * marker, the other composes an identity and a backend path and splits it again. Paths have the
 * form backend, colon, node, question mark, identity.
 */
#include "platform/hid/hid_path.h"

#include <gtest/gtest.h>

namespace vardex::platform {
namespace {

struct MarkerCase {
  const char* path;
  const char* marker;
  std::optional<uint32_t> value;
};

class HexAfterMarkerTable : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(HexAfterMarkerTable, ReadsTheNumberAfterTheMarker) {
  EXPECT_EQ(HexAfterMarker(GetParam().path, GetParam().marker), GetParam().value);
}

// Letter case is ignored, and reading stops at the first character that is not a hex digit, as in
// Col03#7. At most eight digits are taken, so 123456789 gives 0x12345678 and fits 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Paths, HexAfterMarkerTable,
    ::testing::Values(
        MarkerCase{"hidraw:/dev/hidraw3?vid_0c45&pid_5004&mi_01&col02", "vid_", 0x0C45},
        MarkerCase{"hidraw:/dev/hidraw3?vid_0c45&pid_5004&mi_01&col02", "&col", 0x02},
        MarkerCase{"\\\\?\\hid#VID_320F&PID_5000&MI_01&Col03#7&1a2b", "&col", 0x03},
        MarkerCase{"\\\\?\\hid#VID_320F&PID_5000&MI_01&Col03#7&1a2b", "pid_", 0x5000},
        MarkerCase{"hidraw:/dev/hidraw3?vid_0c45&pid_5004", "&mi_", std::nullopt},
        MarkerCase{"hidraw:/dev/hidraw3?vid_0c45&pid_5004", "&col", std::nullopt},
        MarkerCase{"hidraw:/dev/hidraw3?vid_&pid_5004", "vid_", std::nullopt},
        MarkerCase{"x?vid_123456789", "vid_", 0x12345678},
        // A folder on the way that looks like an identity is not one.
        MarkerCase{"vhid:/tmp/vid_beef&mi_07/kb?vid_320f&pid_5000", "vid_", 0x320F},
        MarkerCase{"vhid:/tmp/vid_beef&mi_07/kb?vid_320f&pid_5000", "&mi_", std::nullopt}));

TEST(HidPath, FormatsIdentityInLowerCaseHex) {
  EXPECT_EQ(FormatIdentity(0x0C45, 0x5004, 1, 2), "vid_0c45&pid_5004&mi_01&col02");
  // Collection 0 leaves out the col part, while interface 0 is real and stays as mi_00; only -1
  // drops it.
  EXPECT_EQ(FormatIdentity(0x320F, 0x5000, 0, 0), "vid_320f&pid_5000&mi_00");
  EXPECT_EQ(FormatIdentity(0x320F, 0x5000, -1, 0x1A), "vid_320f&pid_5000&col1a");
}

TEST(HidPath, SplitsWhatItComposes) {
  // The node itself holds a question mark, so the split must happen at the last one.
  const std::string path = ComposeBackendPath("vhid", "/run/bus?odd/kb", "vid_320f&pid_5000");
  EXPECT_EQ(path, "vhid:/run/bus?odd/kb?vid_320f&pid_5000");
  const auto parts = SplitBackendPath(path, "vhid");
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(parts->node, "/run/bus?odd/kb");
  EXPECT_EQ(parts->identity, "vid_320f&pid_5000");
  EXPECT_FALSE(SplitBackendPath(path, "hidraw").has_value());
  EXPECT_FALSE(SplitBackendPath("vhid:/run/bus/kb", "vhid").has_value());
  // The colon must follow the backend name directly; a shared beginning is not enough.
  EXPECT_FALSE(SplitBackendPath("vhidx:/a?vid_1", "vhid").has_value());
}

}  // namespace
}  // namespace vardex::platform
