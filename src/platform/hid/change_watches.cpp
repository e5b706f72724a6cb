// Where each backend's interfaces come and go: the folder a watcher sleeps on.
#include "platform/hid/hidraw_backend.h"
#include "platform/hid/vhid_backend.h"

namespace vardex::platform {

std::unique_ptr<os::FolderWatch> HidrawBackend::WatchChanges() {
  return os::FolderWatch::Open(devRoot_,
                               [](std::string_view name) { return name.starts_with("hidraw"); });
}

std::unique_ptr<os::FolderWatch> VhidBackend::WatchChanges() {
  return os::FolderWatch::Open(
      busDir_,
      [](std::string_view name) { return name.ends_with(".sock") || name.ends_with(".desc"); },
      true);
}

}  // namespace vardex::platform
