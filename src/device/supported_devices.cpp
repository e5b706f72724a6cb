/*
 * Picks out supported keyboards in two stages: the ids in the interface path first, then the
 * attributes and usages of the opened interface. DeniedCommandInterfaces runs both over the
 * enumerated paths and asks the backend about access to the command collections that pass.
 */
#include "device/supported_devices.h"

#include "device/device_link.h"
#include "platform/hid/hid_path.h"

namespace vardex::device {

std::optional<DeviceIds> AcceptedPath(std::string_view path) {
  const auto vendor = platform::HexAfterMarker(path, "vid_");
  if (!vendor) return std::nullopt;
  const auto product = platform::HexAfterMarker(path, "pid_");
  if (!product) return std::nullopt;
  // Vendor and product must match within one model; one model's vendor id with another's product
  // id is refused unless that pair is itself listed.
  for (const KeyboardModel& model : {kModel126, kModel128}) {
    if (*vendor == model.vendorId && *product == model.productId) {
      return DeviceIds{model.vendorId, model.productId};
    }
  }
  return std::nullopt;
}

bool OpenedInterfaceMatches(const HidDevice& device, DeviceIds accepted, ChannelUsage usage) {
  const auto& attributes = device.Attributes();
  const auto& caps = device.Capabilities();
  return attributes.vendorId == accepted.vendorId && attributes.productId == accepted.productId &&
         caps.usagePage == usage.usagePage && caps.usage == usage.usage;
}

platform::HidAccess AccessFor(const HidDevice& device) {
  const auto& caps = device.Capabilities();
  const bool command =
      caps.usagePage == kCommandChannelUsage.usagePage && caps.usage == kCommandChannelUsage.usage;
  // Write access is asked for only on the command collection, so the consumer collection (0x000C,
  // 0x0001) gets read access alone.
  return platform::HidAccess{true, command, false};
}

std::vector<std::string> DeniedCommandInterfaces(
    const std::shared_ptr<platform::HidBackend>& backend) {
  std::vector<std::string> denied;
  HidDevice device(backend);
  // An empty result therefore means either an unreadable list or nothing denied.
  if (!device.Enumerate()) return denied;
  while (const std::string* path = device.NextPath()) {
    const auto accepted = AcceptedPath(*path);
    // Opened without read or write access, so that an interface this user may not open can still
    // be identified.
    if (!accepted || !device.Open(*path, false, false)) continue;
    const bool command = OpenedInterfaceMatches(device, *accepted, kCommandChannelUsage);
    device.Close();
    if (command && backend->AccessDenied(*path, platform::HidAccess{true, true, false})) {
      denied.push_back(*path);
    }
  }
  return denied;
}

}  // namespace vardex::device
