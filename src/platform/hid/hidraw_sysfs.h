// What sysfs tells about a hidraw node: /sys/class/hidraw/<name>/device is the HID device, with
// its uevent (HID_ID=bus:vendor:product) and report_descriptor; for USB devices the parent
// folder of the HID device is the USB interface (bInterfaceNumber), and its parent the USB
// device (bcdDevice).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/hid/hid_backend.h"

namespace vardex::platform {

struct HidrawNodeInfo {
  std::string name;  // "hidraw3"
  uint16_t bus = 0;
  HidAttributes attributes;  // versionNumber: bcdDevice of USB devices, else 0
  int interfaceNumber = -1;  // -1: not a USB interface
  std::vector<uint8_t> descriptor;
};

// Names of the hidraw nodes, in numeric order. Empty when the class is absent (no hidraw driver);
// nullopt when it exists but cannot be listed.
std::optional<std::vector<std::string>> ListHidrawNodes(const std::filesystem::path& sysfsRoot);

// nullopt when the node is gone or its sysfs entry is incomplete.
std::optional<HidrawNodeInfo> ReadHidrawNode(const std::filesystem::path& sysfsRoot,
                                             const std::string& name);

// "HID_ID=0003:00000C45:00005004" out of a uevent text: bus, vendor, product.
struct HidId {
  uint16_t bus = 0;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
};
std::optional<HidId> ParseHidIdFromUevent(const std::string& uevent);

}  // namespace vardex::platform
