// One running vardex-tolmar per user. The lock file in the user's private runtime folder decides
// who is the instance; the instance listens on a socket beside it; a later start delivers its
// request there and ends.
#pragma once

#include "app/start_decision.h"
#include "platform/os/instance_client.h"
#include "platform/os/instance_lock.h"
#include "session/tray_instance.h"

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace vardex::platform::qt {
class InstanceServer;
}

namespace vardex::app {

// Where the lock and the socket lie (shared with the command-line tools).
using session::InstancePlace;
using session::InstancePlaceIn;
using session::UserInstancePlace;

struct InstanceClaim {
  InstanceState state = InstanceState::Unavailable;
  platform::os::InstanceLock lock;  // held when state is Free
};

// Tries the lock once, without waiting. No place: Unavailable.
InstanceClaim ClaimInstance(const std::optional<InstancePlace>& place);

// Delivers the request of `action` (SendOpenAndExit or SendKillAndExit) to the running instance
// and waits until it has been handled. A lock holder that is not listening yet is given the
// limits' connect window; after that the start ends anyway. Any other action: Failed.
platform::os::Delivery SendToRunningInstance(const InstancePlace& place, StartAction action,
                                             const platform::os::DeliveryLimits& limits = {});

// The instance's listening side at `place`, answering with the instance marker and serving
// only this user; null when it cannot listen. Close it together with releasing the lock.
std::unique_ptr<platform::qt::InstanceServer> ListenAsInstance(const InstancePlace& place);

}  // namespace vardex::app
