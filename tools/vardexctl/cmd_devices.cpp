// vardexctl devices: one line per interface of a supported keyboard; an interface this user may
// not open is marked.
#include <cstdio>

#include "commands.h"
#include "device/hid_device.h"
#include "device/supported_devices.h"

namespace vardex::ctl {

int RunDevices(CtlContext& context) {
  device::HidDevice device(context.link().sharedBackend());
  if (!device.enumerate()) return CtlContext::fail("cannot list the HID interfaces of this system");
  while (const std::string* path = device.nextPath()) {
    const auto accepted = device::AcceptedPath(*path);
    if (!accepted) continue;
    // Without access rights: listing needs no permission to talk to the keyboard.
    device.open(*path, false, false);
    const auto& caps = device.capabilities();
    const bool denied = context.link().backend().accessDenied(*path, device::AccessFor(device));
    std::printf("%s %04x:%04x %04x:%04x%s\n", path->c_str(), accepted->vendorId,
                accepted->productId, caps.usagePage, caps.usage,
                denied ? " (may not be opened: see the udev rule)" : "");
    device.close();
  }
  return kExitOk;
}

}  // namespace vardex::ctl
