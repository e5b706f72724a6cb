// The logging categories of the Qt programs, one per layer: vardex.device, vardex.session and
// vardex.ui. Quiet by default (warnings only); --verbose or QT_LOGGING_RULES (for example
// "vardex.device.info=true") turns the rest on. The core's log (platform/os/log.h) is routed into
// the categories of its areas.
#pragma once

#include <QLoggingCategory>

namespace vardex::platform::qt {

const QLoggingCategory& DeviceLog();
const QLoggingCategory& SessionLog();
const QLoggingCategory& UiLog();

// Sends every line of the core's log to the category of its area, at its level; lines whose
// category is off cost one check.
void RouteCoreLogToCategories();
// Turns on every level of the vardex.* categories (the programs' --verbose); rules given in
// QT_LOGGING_RULES still apply on top.
void EnableVerboseLogging();

}  // namespace vardex::platform::qt
