/*
 * Works out where the user's running instance keeps its lock and socket, and asks that instance
 * through the socket to read the profile again.
 */
#include "session/tray_instance.h"

#include "platform/os/private_folder.h"

#include <string>
#include <system_error>

namespace vardex::session {

namespace os = platform::os;

InstancePlace InstancePlaceIn(const std::filesystem::path& folder) {
  const std::string name(kInstanceMutexName);
  return {folder, folder / (name + ".lock"), folder / (name + ".sock")};
}

std::optional<InstancePlace> UserInstancePlace() {
  const std::optional<std::filesystem::path> folder =
      os::PreparedUserRuntimeFolder(std::string(kRuntimeFolderName).c_str());
  if (!folder) return std::nullopt;
  return InstancePlaceIn(*folder);
}

ReloadRequest RequestTrayReload(std::chrono::milliseconds answerLimit) {
  const std::optional<InstancePlace> place = UserInstancePlace();
  std::error_code error;
  // The error_code overload keeps exists from throwing; a lookup that fails gives false and so
  // counts as no instance.
  if (!place || !std::filesystem::exists(place->socket, error)) return ReloadRequest::NoInstance;
  os::DeliveryLimits limits;
  // A socket file without a listener is a leftover of an instance that crashed: one try only.
  limits.connectWindow = std::chrono::milliseconds(0);
  limits.answerLimit = answerLimit;
  switch (os::DeliverInstanceMessage(place->socket, kProfileMessage, kInstanceMarker, limits)) {
    case os::Delivery::Handled: return ReloadRequest::Accepted;
    case os::Delivery::NoListener: return ReloadRequest::NoInstance;
    // Every other outcome lands here, so Accepted is returned only for a message reported as
    // handled.
    default: return ReloadRequest::NotAnswered;
  }
}

}  // namespace vardex::session
