/*
 * Decides from the environment, and if need be one look at the file system, without connecting to
 * a bus.
 */
#include "duvizodu/session_bus.h"

#include <filesystem>

namespace vardex::duvizodu {

bool SessionBusConfigured(const persistence::EnvironmentLookup& environment) {
  const auto address = environment("DBUS_SESSION_BUS_ADDRESS");
  if (address && !address->empty()) return true;
  const auto runtime = environment("XDG_RUNTIME_DIR");
  if (!runtime || runtime->empty()) return false;
  std::error_code error;
  // With the error_code overload, a path that cannot be examined gives false, not an exception.
  return std::filesystem::is_socket(std::filesystem::path(*runtime) / "bus", error);
}

}  // namespace vardex::duvizodu
