#include "duvizodu/stderr_log.h"

#include <cstdio>
#include <string>

namespace vardex::duvizodu {
namespace {

// One write per line, so that lines of the loop's and the watch's threads never interleave.
void Print(std::string_view area, std::string_view line) {
  std::string text = "vardex.";
  text += area;
  text += ": ";
  text += line;
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

bool StderrLog::Enabled(platform::os::LogLevel level) const {
  return verbose_ || level == platform::os::LogLevel::Warning;
}

void StderrLog::Ui(platform::os::LogLevel level, std::string_view line) const {
  if (Enabled(level)) Print("ui", line);
}

void StderrLog::RouteCoreLog() const {
  const StderrLog log = *this;
  platform::os::SetLogSink(
      [](platform::os::LogArea area, platform::os::LogLevel, std::string_view line) {
        Print(platform::os::LogAreaName(area), line);
      },
      [log](platform::os::LogArea, platform::os::LogLevel level) { return log.Enabled(level); });
}

}  // namespace vardex::duvizodu
