// What instances of vardex-tolmar say to each other, and the names of the single-instance lock.
// Message numbers and tags are those of the main window's private messages. They are shared with
// the command-line tools (session/tray_instance.h), which send the reload request.
#pragma once

#include "session/tray_instance.h"

namespace vardex::app {

using session::kInstanceMarker;
using session::kInstanceMutexName;
using session::kKillMessage;
using session::kOpenMessage;
using session::kProfileMessage;
using session::kRuntimeFolderName;

}  // namespace vardex::app
