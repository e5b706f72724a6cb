// vardexctl devices: one line per interface of a supported keyboard; an interface this user may
// not open is marked.
#include <cstdio>

#include "commands.h"
#include "device/hid_device.h"
#include "device/supported_devices.h"

namespace vardex::ctl {

int RunDevices(CtlContext& context) {
  device::HidDevice device(context.Link().SharedBackend());
  if (!device.Enumerate()) return CtlContext::Fail("cannot list the HID interfaces of this system");
  while (const std::string* path = device.NextPath()) {
    const auto accepted = device::AcceptedPath(*path);
    if (!accepted) continue;
    // Without access rights: listing needs no permission to talk to the keyboard.
    device.Open(*path, false, false);
    const auto& caps = device.Capabilities();
    const bool denied = context.Link().Backend().AccessDenied(*path, device::AccessFor(device));
    std::printf("%s %04x:%04x %04x:%04x%s\n", path->c_str(), accepted->vendorId,
                accepted->productId, caps.usagePage, caps.usage,
                denied ? " (may not be opened: see the udev rule)" : "");
    device.Close();
  }
  return kExitOk;
}

}  // namespace vardex::ctl
