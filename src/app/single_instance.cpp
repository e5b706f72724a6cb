/*
 * Takes the lock file once and turns the outcome into an instance state, then supplies both ends
 * of the socket beside it. The claim comes first, because its state decides whether a process
 * listens on the socket or sends to it.
 */
#include "app/single_instance.h"

#include "app/instance_messages.h"
#include "platform/os/private_folder.h"
#include "platform/qt/instance_channel.h"

#include <unistd.h>

#include <string>

namespace vardex::app {

namespace os = platform::os;

InstanceClaim ClaimInstance(const std::optional<InstancePlace>& place) {
  InstanceClaim claim;
  if (!place) return claim;
  // Tried on the claim's own lock member, so the lock leaves this function together with the state
  // it stands for.
  switch (claim.lock.TryTake(place->lockFile)) {
    case os::LockOutcome::Taken: claim.state = InstanceState::Free; break;
    case os::LockOutcome::HeldByOther: claim.state = InstanceState::Running; break;
    case os::LockOutcome::Failed: claim.state = InstanceState::Unavailable; break;
  }
  return claim;
}

os::Delivery SendToRunningInstance(const InstancePlace& place, StartAction action,
                                   const os::DeliveryLimits& limits) {
  if (action == StartAction::SendOpenAndExit) {
    return os::DeliverInstanceMessage(place.socket, kOpenMessage, kInstanceMarker, limits);
  }
  if (action == StartAction::SendKillAndExit) {
    return os::DeliverInstanceMessage(place.socket, kKillMessage, kInstanceMarker, limits);
  }
  // An action without a message gets here without touching the socket.
  return os::Delivery::Failed;
}

std::unique_ptr<platform::qt::InstanceServer> ListenAsInstance(const InstancePlace& place) {
  auto server = std::make_unique<platform::qt::InstanceServer>(kInstanceMarker, ::getuid());
  if (!server->Listen(place.socket)) return nullptr;
  return server;
}

}  // namespace vardex::app
