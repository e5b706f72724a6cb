/*
 * Chooses the HID transport from the environment at each call and hands ownership of the new
 * backend to the caller.
 */
#include "platform/hid/hid_backend.h"

#include <cstdlib>

#include "platform/hid/hidraw_backend.h"
#include "platform/hid/vhid_backend.h"

namespace vardex::platform {

std::unique_ptr<HidBackend> MakeSystemHidBackend() {
  const char* bus = std::getenv("VARDEX_VHID_DIR");
  if (bus != nullptr && *bus != '\0') return std::make_unique<VhidBackend>(bus);
  return std::make_unique<HidrawBackend>();
}

}  // namespace vardex::platform
