// Whether this session has a message bus to reach, without starting one: a bus launched on demand
// for the companion alone would have no notification service anyway.
#pragma once

#include "persistence/settings_paths.h"

namespace vardex::duvizodu {

// True when DBUS_SESSION_BUS_ADDRESS is set, or $XDG_RUNTIME_DIR/bus is a socket (the per-user
// bus of systemd and dbus-broker sessions).
bool SessionBusConfigured(const persistence::EnvironmentLookup& environment);

}  // namespace vardex::duvizodu
