#include "device/supported_devices.h"

#include "device/device_link.h"
#include "platform/hid/hid_path.h"

namespace vardex::device {

std::optional<DeviceIds> AcceptedPath(std::string_view path) {
  const auto vendor = platform::HexAfterMarker(path, "vid_");
  if (!vendor) return std::nullopt;
  const auto product = platform::HexAfterMarker(path, "pid_");
  if (!product) return std::nullopt;
  for (const KeyboardModel& model : {kModel126, kModel128}) {
    if (*vendor == model.vendorId && *product == model.productId) {
      return DeviceIds{model.vendorId, model.productId};
    }
  }
  return std::nullopt;
}

bool OpenedInterfaceMatches(const HidDevice& device, DeviceIds accepted, ChannelUsage usage) {
  const auto& attributes = device.attributes();
  const auto& caps = device.capabilities();
  return attributes.vendorId == accepted.vendorId && attributes.productId == accepted.productId &&
         caps.usagePage == usage.usagePage && caps.usage == usage.usage;
}

}  // namespace vardex::device
