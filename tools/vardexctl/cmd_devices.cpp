// vardexctl devices: one line per interface of a supported keyboard; an interface this user may
// not open is marked, and then the command exits 4 with the udev rule's advice on stderr.
#include <cstdio>

#include "commands.h"
#include "ctl_json.h"
#include "device/access_diagnosis.h"
#include "device/hid_device.h"
#include "device/supported_devices.h"
#include "persistence/settings_paths.h"

namespace vardex::ctl {

int RunDevices(CtlContext& context) {
  device::HidDevice device(context.Link().SharedBackend());
  if (!device.Enumerate()) return CtlContext::Fail("cannot list the HID interfaces of this system");
  Json list = Json::array();
  device::PermissionProblem problem;
  while (const std::string* path = device.NextPath()) {
    const auto accepted = device::AcceptedPath(*path);
    if (!accepted) continue;
    // Without access rights: listing needs no permission to talk to the keyboard.
    device.Open(*path, false, false);
    const auto& caps = device.Capabilities();
    const bool denied = context.Link().Backend().AccessDenied(*path, device::AccessFor(device));
    if (denied) problem.deniedPaths.push_back(*path);
    char ids[64];
    std::snprintf(ids, sizeof ids, "%04x:%04x %04x:%04x", accepted->vendorId, accepted->productId,
                  caps.usagePage, caps.usage);
    if (context.Args().json) {
      char hex[4][8];
      std::snprintf(hex[0], sizeof hex[0], "%04x", accepted->vendorId);
      std::snprintf(hex[1], sizeof hex[1], "%04x", accepted->productId);
      std::snprintf(hex[2], sizeof hex[2], "%04x", caps.usagePage);
      std::snprintf(hex[3], sizeof hex[3], "%04x", caps.usage);
      list.push_back({{"path", *path},
                      {"vid", hex[0]},
                      {"pid", hex[1]},
                      {"usage_page", hex[2]},
                      {"usage", hex[3]},
                      {"permission", !denied}});
    } else {
      std::printf("%s %s%s\n", path->c_str(), ids,
                  denied ? " (found, but no permission: see the udev rule)" : "");
    }
    device.Close();
  }
  if (context.Args().json) std::fputs(JsonLine(Json{{"devices", list}}).c_str(), stdout);
  if (!problem.deniedPaths.empty()) {
    problem.installedRule = device::FindInstalledUdevRule(persistence::RunningExecutableFolder());
    return CtlContext::Fail(device::DescribePermissionProblem(problem), kExitNoPermission);
  }
  return kExitOk;
}

}  // namespace vardex::ctl
