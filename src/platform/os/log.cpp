/*
 * Keeps one sink and one filter for the whole process behind a single mutex and passes log lines
 * to them. Both run while that mutex is held, so neither may call back into these functions: the
 * mutex is not recursive.
 */
#include "platform/os/log.h"

#include <cstring>
#include <mutex>

namespace vardex::platform::os {
namespace {

struct LogState {
  std::mutex mutex;
  LogSink sink;
  LogFilter filter;
};

// Built on first use, so logging works even from another file's static initialisers.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void SetLogSink(LogSink sink, LogFilter filter) {
  LogState& state = State();
  const std::lock_guard lock(state.mutex);
  state.sink = std::move(sink);
  state.filter = std::move(filter);
}

bool LogEnabled(LogArea area, LogLevel level) {
  LogState& state = State();
  const std::lock_guard lock(state.mutex);
  return state.sink && (!state.filter || state.filter(area, level));
}

void Log(LogArea area, LogLevel level, std::string_view line) {
  LogState& state = State();
  const std::lock_guard lock(state.mutex);
  // Repeats LogEnabled's test instead of calling it, which would lock the same mutex twice.
  if (!state.sink || (state.filter && !state.filter(area, level))) return;
  state.sink(area, level, line);
}

std::string_view LogAreaName(LogArea area) {
  switch (area) {
    case LogArea::Device: return "device";
    case LogArea::Session: return "session";
  }
  return "core";
}

// The error is a parameter because building the text may itself change errno.
std::string DescribeErrno(std::string_view path, std::string_view what, int error) {
  std::string text(path);
  text += ": ";
  text += what;
  text += ": ";
  text += std::strerror(error);
  return text;
}

}  // namespace vardex::platform::os
