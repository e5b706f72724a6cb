// The companion's diagnostics on standard error, one line per event, each led by its category:
// "vardex.device: ...", "vardex.session: ..." for the core's log (platform/os/log.h) and
// "vardex.ui: ..." for the companion's own lines about notifications. Warnings are always
// printed; debug and info lines only with --verbose.
#pragma once

#include <string_view>

#include "platform/os/log.h"

namespace vardex::duvizodu {

class StderrLog {
 public:
  explicit StderrLog(bool verbose) : verbose_(verbose) {}

  bool Enabled(platform::os::LogLevel level) const;
  // A line of the vardex.ui category.
  void Ui(platform::os::LogLevel level, std::string_view line) const;
  // Makes this the core log's sink.
  void RouteCoreLog() const;

 private:
  bool verbose_;
};

}  // namespace vardex::duvizodu
